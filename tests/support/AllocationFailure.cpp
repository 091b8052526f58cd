#include "AllocationFailure.h"

#include <cstdlib>
#include <new>

namespace {

// Plain values: a thread's copies need no allocation of their own.
thread_local std::size_t t_left = 0;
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

}  // namespace

namespace kv::test {

void FailAllocation(std::size_t n) {
  t_left = n;
  t_failed = false;
}

bool AllocationFailed() { return t_failed; }

}  // namespace kv::test

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
