// Loaded with LD_PRELOAD (in the library of ThreadStartFailure.cpp): malloc
// fails its Nth call with ENOMEM, N from $KV_FAIL_MALLOC (counted over the
// whole process; 0 or unset: none fails); every other call goes to the C
// library's allocator. Operator new and the gSOAP runtime allocate through
// malloc, so one failed call is one allocation that finds no memory. When
// it fails one, it creates the file $KV_FAIL_MALLOC_REPORT, so that a
// caller looping N over a run's allocations knows when N has passed the
// last of them. Not in a sanitizer's build, whose allocator must stay the
// process's: there it fails nothing.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void *__libc_malloc(std::size_t size);

namespace {

std::atomic<long> g_mallocs{0};

// Read once: getenv allocates nothing, but the first malloc may come before
// any constructor has run.
long FailingMalloc() {
  static std::atomic<long> failing{-1};
  long n = failing.load(std::memory_order_relaxed);
  if (n < 0) {
    const char *text = std::getenv("KV_FAIL_MALLOC");
    n = 0;
    for (; text && *text >= '0' && *text <= '9' && n < 1000000000L; ++text) n = n * 10 + (*text - '0');
    failing.store(n, std::memory_order_relaxed);
  }
  return n;
}

void ReportMallocFailure() {
  const char *to = std::getenv("KV_FAIL_MALLOC_REPORT");
  if (!to) return;
  const int fd = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

}  // namespace

extern "C" void *malloc(std::size_t size) {
  if (++g_mallocs == FailingMalloc()) {
    ReportMallocFailure();
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

#endif
