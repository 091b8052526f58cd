// The C library's allocation functions in front of glibc's own, each
// failing (null, ENOMEM from the caller's `fail`) when the function given
// says so. KV_ALLOCATION_FUNCTIONS(fail) defines malloc, calloc, realloc,
// memalign, aligned_alloc and posix_memalign; use it once in a program or
// a preloaded library, outside the sanitizers (they bring their own
// allocator, which these would bypass).
#pragma once

#include <cerrno>
#include <cstddef>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

#define KV_ALLOCATION_FUNCTIONS(fail)                                                                           \
  extern "C" void *malloc(size_t size) { return fail() ? nullptr : __libc_malloc(size); }                       \
  extern "C" void *calloc(size_t count, size_t size) { return fail() ? nullptr : __libc_calloc(count, size); }  \
  extern "C" void *realloc(void *block, size_t size) { return fail() ? nullptr : __libc_realloc(block, size); } \
  extern "C" void *memalign(size_t alignment, size_t size) {                                                    \
    return fail() ? nullptr : __libc_memalign(alignment, size);                                                 \
  }                                                                                                             \
  extern "C" void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }           \
  extern "C" int posix_memalign(void **block, size_t alignment, size_t size) {                                  \
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;                   \
    void *p = memalign(alignment, size);                                                                        \
    if (!p) return ENOMEM;                                                                                      \
    *block = p;                                                                                                 \
    return 0;                                                                                                   \
  }
