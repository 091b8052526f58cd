// Text conversion on a thread's first use of iconv when memory runs out:
// what the thread sets up for itself there is a failure like any other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "AllocationFailure.h"
#include "wrench/TextConvert.h"

namespace {

// Each allocation of a thread's first conversion through iconv fails in
// turn, a fresh thread for each: the conversion gives what it gives
// without the failure or throws std::bad_alloc, and nothing aborts.
TEST(TextConvert, AThreadsFirstConversionWithoutMemoryFailsOrWorks) {
  if (!kv::test::FailingMemoryWorks()) GTEST_SKIP() << "a sanitizer keeps the C library's allocation functions";
  const struct {
    const char *name;
    std::function<std::string()> convert;
  } kTests[] = {
      {"UTF-8 that is not well-formed",
       [] { return WRENCH::ConvertGBKToUtf8(WRENCH::UTF8ToUnicode("a\xC3(\xE4\xB8\xAD")); }},
      {"a GBK code page", [] {
         WRENCH::SetAnsiCodePage("GBK");
         const std::string gbk = WRENCH::UnicodeToAnsi(L"中文");
         WRENCH::SetAnsiCodePage("");
         return gbk;
       }},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    std::string expected;
    std::thread([&] { expected = t.convert(); }).join();
    bool threwOutOfMemory = false;
    kv::test::EachAllocationInTurn(
        [&](std::size_t n) {
          std::string got;
          kv::test::FailedRun run;
          std::thread([&] { run = kv::test::RunWithMemoryFailing(n, [&] { got = t.convert(); }); }).join();
          WRENCH::SetAnsiCodePage("");
          EXPECT_FALSE(run.threwOther);
          threwOutOfMemory |= run.outOfMemory;
          if (!run.outOfMemory) EXPECT_EQ(got, expected);
          return run.failed;
        },
        10000);
    EXPECT_TRUE(threwOutOfMemory);
  }
}

}  // namespace
