// One allocation of the calling thread that finds no memory. Linked into a
// test program, it replaces the global operator new and delete (on malloc
// and free) for the whole program; only a thread that armed a failure sees
// one, so a test can fail each allocation of a call in turn.
#pragma once

#include <cstddef>

namespace kv::test {

/// The `n`th operator new of this thread from now on throws std::bad_alloc;
/// 0 disarms.
void FailAllocation(std::size_t n);
/// Whether the failure armed last has happened.
bool AllocationFailed();

}  // namespace kv::test
