// Loaded with LD_PRELOAD: makes a thread start or an allocation fail once.
// - pthread_create fails its Nth call with EAGAIN, N from
//   $KV_FAIL_THREAD_START (0 or unset: none fails); when it fails one, it
//   creates the file $KV_FAIL_THREAD_REPORT.
// - malloc, calloc, realloc and the aligned allocations (operator new and
//   strdup come to them) fail their Nth call together, N from
//   $KV_FAIL_ALLOCATION (0 or unset: none fails), returning null with
//   ENOMEM; every later call succeeds again, or, with
//   $KV_FAIL_ALLOCATION_PERSIST set, fails too. When it fails one, it creates
//   the file $KV_FAIL_ALLOCATION_REPORT. At the process's exit it writes the
//   number of calls so far to $KV_FAIL_ALLOCATION_COUNT. Not under
//   AddressSanitizer or ThreadSanitizer.
// Calls are counted over the whole process; every other call goes to the C
// library. A caller looping N over a program's threads or allocations knows
// from the report when N has passed the last of them.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AllocationFunctions.h"

namespace {

using CreateFn = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

std::atomic<long> g_threadCalls{0};
std::atomic<long> g_allocations{0};

// The number in the environment variable `name`; 0 when unset. Reads the
// environment without allocating.
long Setting(const char *name) {
  const char *n = std::getenv(name);
  return n ? std::strtol(n, nullptr, 10) : 0;
}

// Creates the (empty) file `path`.
void CreateFile(const char *path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

// The value of `name` in the process's first environment (null when
// unset), read from /proc/self/environ at the first call without
// allocating: the program's first allocations (its .preinit_array) come
// before the C library has set `environ`. The first call comes before any
// thread is started.
const char *StartValue(const char *name) {
  static char text[1 << 16];
  static size_t size = 0;
  static bool read = false;
  if (!read) {
    read = true;
    const int fd = open("/proc/self/environ", O_RDONLY | O_CLOEXEC);
    for (ssize_t n; fd >= 0 && size < sizeof text - 1 && (n = ::read(fd, text + size, sizeof text - 1 - size)) > 0;)
      size += size_t(n);
    if (fd >= 0) close(fd);
  }
  const size_t length = std::strlen(name);
  for (size_t at = 0; at < size; at += std::strlen(text + at) + 1)
    if (std::strncmp(text + at, name, length) == 0 && text[at + length] == '=') return text + at + length + 1;
  return nullptr;
}

// Whether this allocation is the one to fail.
bool FailAllocation() {
  static const char *const n = StartValue("KV_FAIL_ALLOCATION");
  static const long failing = n ? std::strtol(n, nullptr, 10) : 0;
  static const bool stays = StartValue("KV_FAIL_ALLOCATION_PERSIST") != nullptr;
  const long count = ++g_allocations;
  if (failing <= 0 || count < failing || (count > failing && !stays)) return false;
  if (count == failing)
    if (const char *to = StartValue("KV_FAIL_ALLOCATION_REPORT")) CreateFile(to);
  errno = ENOMEM;
  return true;
}

// The number of allocations, written at the exit (without allocating).
__attribute__((destructor)) void WriteAllocationCount() {
  const char *to = std::getenv("KV_FAIL_ALLOCATION_COUNT");
  if (!to) return;
  const int fd = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%ld\n", g_allocations.load());
  if (n > 0 && write(fd, text, size_t(n)) < 0) {
  }
  close(fd);
}

}  // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg) {
  static const CreateFn next = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
  if (++g_threadCalls == Setting("KV_FAIL_THREAD_START")) {
    if (const char *to = std::getenv("KV_FAIL_THREAD_REPORT")) CreateFile(to);
    return EAGAIN;
  }
  return next ? next(thread, attr, start, arg) : EAGAIN;
}

// A sanitizer brings its own allocator, which these would bypass.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
KV_ALLOCATION_FUNCTIONS(FailAllocation)
#endif
