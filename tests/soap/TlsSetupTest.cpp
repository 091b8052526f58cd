// OpenSSL sets up its process-wide state once, with the runtime's first
// engine. When an allocation of that set-up fails, OpenSSL keeps a
// half-made state whose next use crashes. Each allocation of OpenSSL's in
// turn fails (in a process of its own, as the set-up happens once): every
// proxy is then made, or fails with std::bad_alloc, and the process lives.
#include <gtest/gtest.h>

#include <openssl/crypto.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "Proxies.h"

namespace {

long g_calls = 0;
long g_failing = 0;

void *Allocate(size_t size, const char *, int) { return ++g_calls == g_failing ? nullptr : std::malloc(size); }
void *Reallocate(void *block, size_t size, const char *, int) {
  return ++g_calls == g_failing ? nullptr : std::realloc(block, size);
}
void Free(void *block, const char *, int) { std::free(block); }

// Exit codes of the child.
constexpr int kMade = 0, kNotFailed = 3, kTooLate = 4;

// In a child: OpenSSL's allocation `n` fails (the first is 1), then three
// proxies are made. kNotFailed when OpenSSL made fewer than `n`.
[[noreturn]] void MakeProxies(long n) {
  g_failing = n;
  if (!CRYPTO_set_mem_functions(Allocate, Reallocate, Free)) _exit(kTooLate);
  for (int i = 0; i < 3; ++i) {
    try {
      VXClashRuleWebServiceSoapBindingProxy proxy;
    } catch (const std::bad_alloc &) {
    }
  }
  _exit(g_calls >= n ? kMade : kNotFailed);
}

TEST(TlsSetup, AnAllocationOfOpenSslThatFailsFailsTheEngineNotTheProcess) {
  // Every allocation of the process-wide state (the first few dozen), then
  // a sample of the rest (about 7,000) to their end.
  constexpr long kEvery = 400, kStep = 50, kMaxAllocations = 100000;
  long n = 1;
  for (; n <= kMaxAllocations; n += n < kEvery ? 1 : kStep) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) MakeProxies(n);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "allocation " << n << " failed: signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNotFailed) break;
    ASSERT_EQ(WEXITSTATUS(status), kMade) << "allocation " << n;
  }
  EXPECT_GT(n, kEvery);
  EXPECT_LE(n, kMaxAllocations);
}

}  // namespace
