#include "AllocationFailure.h"

#include "AllocationFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Plain values: a thread's copies need no allocation of their own.
thread_local std::size_t t_left = 0;     // operator new alone
thread_local std::size_t t_anyLeft = 0;  // every allocation
thread_local bool t_stays = false;       // every one after it fails too
thread_local bool t_exhausted = false;
thread_local bool t_failed = false;

void *Allocate(std::size_t size) {
  if (t_left && --t_left == 0) {
    t_failed = true;
    throw std::bad_alloc();
  }
  for (;;) {
    if (void *p = std::malloc(size ? size : 1)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool kFailingMemoryWorks = true;
#else
constexpr bool kFailingMemoryWorks = false;
#endif

}  // namespace

namespace kv::test {

void FailAllocation(std::size_t n) {
  t_left = n;
  t_anyLeft = 0;
  t_exhausted = t_failed = false;
}

void FailMemory(std::size_t n, Exhaustion exhaustion) {
  t_left = 0;
  t_anyLeft = n;
  t_stays = exhaustion == Exhaustion::kStays;
  t_exhausted = t_failed = false;
}

bool FailingMemoryWorks() { return kFailingMemoryWorks; }

bool AllocationFailed() { return t_failed; }

FailedRun RunWithMemoryFailing(std::size_t n, const std::function<void()> &call, Exhaustion exhaustion) {
  FailedRun run;
  FailMemory(n, exhaustion);
  try {
    call();
  } catch (const std::bad_alloc &) {
    run.outOfMemory = true;
  } catch (...) {
    run.threwOther = true;
  }
  run.failed = AllocationFailed();
  FailMemory(0);
  return run;
}

void EachAllocationInTurn(const std::function<bool(std::size_t n)> &run, std::size_t limit, std::size_t step) {
  for (std::size_t n = 1, runs = 0;; n += step, ++runs) {
    if (runs == limit) {
      ADD_FAILURE() << "the work never passes its allocations (" << limit << " runs)";
      return;
    }
    SCOPED_TRACE("allocation " + std::to_string(n));
    if (!run(n)) return;
  }
}

}  // namespace kv::test

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
// As the standard library's own: through the throwing form. Without them a
// sanitizer's allocator would make what the ones above free.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

// A sanitizer brings its own allocator, which these would bypass.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {

// Whether this allocation of the thread is the one to fail.
bool FailHere() {
  if (!t_exhausted && (!t_anyLeft || --t_anyLeft != 0)) return false;
  t_failed = true;
  t_exhausted = t_stays;
  errno = ENOMEM;
  return true;
}

}  // namespace

KV_ALLOCATION_FUNCTIONS(FailHere)
#endif
