// Loaded with LD_PRELOAD: pthread_create fails its Nth call with EAGAIN,
// N from $KV_FAIL_THREAD_START (counted over the whole process; 0 or unset:
// none fails); every other call goes to the C library. When it fails one,
// it creates the file $KV_FAIL_THREAD_REPORT, so that a caller looping N
// over a program's threads knows when N has passed the last of them.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using CreateFn = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);

std::atomic<long> g_calls{0};

long FailingCall() {
  const char *n = std::getenv("KV_FAIL_THREAD_START");
  return n ? std::strtol(n, nullptr, 10) : 0;
}

void Report() {
  const char *to = std::getenv("KV_FAIL_THREAD_REPORT");
  if (!to) return;
  const int fd = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

}  // namespace

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg) {
  static const CreateFn next = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
  if (++g_calls == FailingCall()) {
    Report();
    return EAGAIN;
  }
  return next ? next(thread, attr, start, arg) : EAGAIN;
}
