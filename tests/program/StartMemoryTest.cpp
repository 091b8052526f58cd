// The program's own manager list and command table when memory runs out
// while they are made: the start fails for want of memory with nothing
// made left behind, or the list is whole but for outside objects that
// failed themselves, each named in the log; never a list cut short
// without a word.
#include <algorithm>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "AllocationFailure.h"
#include "KvCoreData.h"
#include "ShellTestSupport.h"
#include "journal/Journal.h"
#include "keel/cmd/CmdMgr.h"
#include "modula/Modula.h"
#include "moxmanagers/MoxManagers.h"
#include "wrench/LogMsg.h"

namespace kv::test {
namespace {

// The lines the log gains from now on.
class LogTail {
 public:
  LogTail() { from_ = Size(); }
  // How many of them hold `part`.
  size_t Count(const std::string &part) const {
    WRENCH::CLogMsg::Flush();
    std::ifstream in(WRENCH::CLogMsg::GetLogPath());
    in.seekg(from_);
    size_t count = 0;
    for (std::string line; std::getline(in, line);) count += line.find(part) != std::string::npos;
    return count;
  }

 private:
  static std::streamoff Size() {
    WRENCH::CLogMsg::Flush();
    std::ifstream in(WRENCH::CLogMsg::GetLogPath(), std::ios::ate);
    return in ? static_cast<std::streamoff>(in.tellg()) : 0;
  }
  std::streamoff from_ = 0;
};

// Each allocation (operator new: the lists' own and the outside objects'
// alike) fails in turn. Under AddressSanitizer its leak check sees that
// nothing made is left when the list throws.
TEST_F(ShellTest, TheManagerListAndCommandTableWithoutMemoryAreWholeOrOutOfMemory) {
  const struct {
    const char *name;
    const char *skipped;  // the log's word for an outside row that failed
    std::function<std::vector<std::wstring>()> make;
  } kTests[] = {
      {"the manager list", "was not made",
       [] {
         CKvCoreData data;
         data.TakeMgrs();
         const std::list<std::wstring> names = data.GetManagerNames();
         return std::vector<std::wstring>(names.begin(), names.end());
       }},
      {"the command table", "was not made",
       [] {
         CKvCoreData data;
         KEEL::CMD::CCmdMgr commands(&data);
         std::string error;
         commands.LoadCommands(error);
         return commands.GetCommandNames();
       }},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    const std::vector<std::wstring> whole = t.make();
    bool outOfMemoryMet = false;
    EachAllocationInTurn([&](std::size_t n) {
      const LogTail log;
      std::vector<std::wstring> names;
      bool outOfMemory = false;
      FailAllocation(n);
      try {
        names = t.make();
      } catch (const std::bad_alloc &) {
        outOfMemory = true;
      }
      const bool failed = AllocationFailed();
      FailAllocation(0);
      outOfMemoryMet |= outOfMemory;
      if (outOfMemory) return failed;
      // Whole, or short by the outside rows that failed, each logged.
      EXPECT_LE(names.size(), whole.size());
      EXPECT_EQ(whole.size() - names.size(), log.Count(t.skipped));
      return failed;
    });
    EXPECT_TRUE(outOfMemoryMet);
  }
}

// The command manager's commands, made from the program's table.
std::vector<std::wstring> LoadCommands() {
  CKvCoreData data;
  KEEL::CMD::CCmdMgr commands(&data);
  std::string error;
  commands.LoadCommands(error);
  return commands.GetCommandNames();
}

// For how many of `call`'s allocations, failing in turn, it throws
// std::bad_alloc (the journal emptied before each run, so that its growth
// is the same in every run).
std::size_t FailingAllocations(const std::function<void()> &call) {
  std::size_t count = 0;
  EachAllocationInTurn([&](std::size_t n) {
    KVOUTSIDE::CJournal::Instance().Clear();
    FailAllocation(n);
    try {
      call();
    } catch (const std::bad_alloc &) {
      ++count;
    }
    const bool failed = AllocationFailed();
    FailAllocation(0);
    return failed;
  });
  return count;
}

// A row is left out only when its outside object's own memory runs out:
// for the row's name, which the program makes, the start fails as for any
// other memory of its own. Each allocation of the list fails in turn; the
// row is logged as not made as often as the outside object alone has
// allocations.
TEST_F(ShellTest, ARowIsLeftOutOnlyForItsOutsideObjectsOwnMemory) {
  const struct {
    const char *name;
    std::function<std::string()> logged;  // the log's line for the row not made
    std::function<void()> makeList;
    std::function<void()> makeObject;  // the row's object alone
  } kTests[] = {
      {"the path manager", [] { return std::string("\"MoxPathMgr\" (MOXMANAGERS::MOXPATH::CMoxPathMgr) was not made"); },
       [] {
         CKvCoreData data;
         data.TakeMgrs();
       },
       [name = std::wstring(L"MoxPathMgr")] { delete new MOXMANAGERS::MOXPATH::CMoxPathMgr(name); }},
      {"the segment command",
       [] {
         const std::vector<std::wstring> names = LoadCommands();
         const auto row = std::find(names.begin(), names.end(), L"AppHoopsSegCmd") - names.begin();
         return "command row " + std::to_string(row) + " was not made";
       },
       [] { LoadCommands(); },
       [name = std::wstring(L"AppHoopsSegCmd")] { delete MODKIT::HOOPS::CreateHoopsSegCmd(name); }},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    t.makeList();  // what a process makes once is made
    const std::string logged = t.logged();
    const std::size_t own = FailingAllocations(t.makeObject);
    ASSERT_GT(own, 0u);
    std::size_t leftOut = 0;
    EachAllocationInTurn([&](std::size_t n) {
      KVOUTSIDE::CJournal::Instance().Clear();
      const LogTail log;
      FailAllocation(n);
      try {
        t.makeList();
      } catch (const std::bad_alloc &) {
      }
      const bool failed = AllocationFailed();
      FailAllocation(0);
      leftOut += log.Count(logged);
      return failed;
    });
    EXPECT_EQ(leftOut, own);
  }
}

}  // namespace
}  // namespace kv::test
