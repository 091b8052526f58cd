// One allocation of the calling thread that finds no memory. Linked into a
// test program, it replaces the global operator new and delete (on malloc
// and free) and, outside the sanitizers, malloc, calloc, realloc and the
// aligned allocations, for the whole program; only a thread that armed a
// failure sees one, so a test can fail each allocation of a call in turn.
#pragma once

#include <cstddef>
#include <functional>

namespace kv::test {

/// The `n`th operator new of this thread from now on throws std::bad_alloc;
/// 0 disarms.
void FailAllocation(std::size_t n);
/// Whether memory comes back after the failed allocation, or stays
/// exhausted: every later allocation of the thread fails too.
enum class Exhaustion { kOnce, kStays };

/// The `n`th allocation of this thread from now on, by operator new or by
/// the C library's allocation functions (the C library's own, jsoncpp's
/// and the runtime's among them), finds no memory: malloc returns null
/// with ENOMEM; 0 disarms. Only where FailingMemoryWorks().
void FailMemory(std::size_t n, Exhaustion exhaustion = Exhaustion::kOnce);
/// Whether FailMemory reaches the C library's allocation functions (not
/// under a sanitizer, which brings its own allocator).
bool FailingMemoryWorks();
/// Whether the failure armed last has happened.
bool AllocationFailed();

/// How a call ran with one allocation of its thread failing.
struct FailedRun {
  bool failed = false;       // the allocation was reached, and failed
  bool outOfMemory = false;  // the call threw std::bad_alloc
  bool threwOther = false;   // the call threw something else
};
/// Runs `call` on this thread with its `n`th allocation failing
/// (FailMemory), then disarms.
FailedRun RunWithMemoryFailing(std::size_t n, const std::function<void()> &call,
                               Exhaustion exhaustion = Exhaustion::kOnce);

/// Fails each allocation of a piece of work in turn: calls `run(n)` for
/// n = 1, 1 + step, 1 + 2 * step, ... (under a trace naming n) until a run
/// whose armed allocation was not reached, `run` saying whether it was
/// (FailedRun::failed). A test failure when that end is not met within
/// `limit` runs.
void EachAllocationInTurn(const std::function<bool(std::size_t n)> &run, std::size_t limit = 100000,
                          std::size_t step = 1);

}  // namespace kv::test
