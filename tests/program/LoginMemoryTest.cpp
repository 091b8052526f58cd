// The login text when memory runs out while it is made or read: it is
// handed over whole or the start fails for want of memory, never taken
// for an empty or cut text.
#include <boost/any.hpp>

#include <string>

#include "AllocationFailure.h"
#include "ShellTestSupport.h"
#include "moxcommands/Login.h"

namespace kv::test {
namespace {

// Each allocation of the login text's making fails in turn: the text is
// the whole text, or std::bad_alloc is thrown (which the start takes as
// its failure for want of memory), never jsoncpp's own exception or a
// text cut short.
TEST_F(ShellTest, ALoginTextMadeWithoutMemoryIsWholeOrOutOfMemory) {
  if (!FailingMemoryWorks()) GTEST_SKIP() << "a sanitizer keeps the C library's allocation functions";
  CKestrovaApp local;
  local.m_bFromShell = true;
  local.m_strUserName = "张三";
  local.m_strPassword = "p\"w";
  local.m_strServAddr = "host:8080";
  const std::string whole = local.MakeLoginText();
  bool outOfMemoryMet = false;
  EachAllocationInTurn(
      [&](std::size_t n) {
        std::string text;
        const FailedRun run = RunWithMemoryFailing(n, [&] { text = local.MakeLoginText(); });
        EXPECT_FALSE(run.threwOther);
        outOfMemoryMet |= run.outOfMemory;
        if (!run.outOfMemory) EXPECT_EQ(text, whole);
        return run.failed;
      },
      10000);
  EXPECT_TRUE(outOfMemoryMet);
}

// Each allocation of the login command's reading of the text fails in
// turn: the command logs in with the user and server of the text, or
// throws std::bad_alloc (the command manager's fault then says "out of
// memory"), never logs in without them.
TEST_F(ShellTest, ALoginTextReadWithoutMemoryIsTakenWholeOrOutOfMemory) {
  if (!FailingMemoryWorks()) GTEST_SKIP() << "a sanitizer keeps the C library's allocation functions";
  const std::string text = "{\"Password\":\"pw\",\"ServAddr\":\"host:8080\",\"UserName\":\"张三\"}\n";
  MOXCOMMANDS::LOGIN::CLoginMoxCmd login;
  bool outOfMemoryMet = false;
  EachAllocationInTurn(
      [&](std::size_t n) {
        boost::any param = text;
        login.SetParam(param);
        const size_t before = Lines(L"|Execute|").size();
        const FailedRun run = RunWithMemoryFailing(n, [&] { login.Execute(); });
        EXPECT_FALSE(run.threwOther);
        outOfMemoryMet |= run.outOfMemory;
        // Memory may also run out once the login was journaled.
        const std::vector<std::wstring> executed = Lines(L"|Execute|");
        EXPECT_LE(executed.size(), before + 1);
        if (!run.outOfMemory) EXPECT_EQ(executed.size(), before + 1);
        if (executed.size() > before)
          EXPECT_NE(executed.back().find(L"|Execute|张三|host:8080"), std::wstring::npos) << KVUI::Utf8(executed.back());
        return run.failed;
      },
      10000);
  EXPECT_TRUE(outOfMemoryMet);
}

// A field of another type than text is no text, not memory that ran out
// (jsoncpp throws its own exception for both).
TEST_F(ShellTest, ALoginFieldOfAnotherTypeReadsAsAbsent) {
  MOXCOMMANDS::LOGIN::CLoginMoxCmd login;
  boost::any param = std::string("{\"Password\":\"pw\",\"ServAddr\":\"host:8080\",\"UserName\":{\"name\":\"张三\"}}\n");
  login.SetParam(param);
  EXPECT_NO_THROW(login.Execute());
  const std::vector<std::wstring> executed = Lines(L"|Execute|");
  ASSERT_FALSE(executed.empty());
  EXPECT_NE(executed.back().find(L"|Execute||host:8080"), std::wstring::npos) << KVUI::Utf8(executed.back());
}

}  // namespace
}  // namespace kv::test
