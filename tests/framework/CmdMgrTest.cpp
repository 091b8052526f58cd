// The command manager "AppCommandMgr": commands from the program's export,
// the current command, stopping, faults, ribbon ids and view input.
#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "OutsideCall.h"
#include "TestCommands.h"
#include "keel/cmd/CmdMgr.h"
#include "keel/frame/KeelData.h"
#include "keel/mfc/MFCViewMgr.h"
#include "ui/UiThread.h"
#include "wrench/TextConvert.h"

using kv::test::TestCmd;
using namespace KEEL::CMD;

// The test program's command table, found by the manager with dlsym.
namespace {
std::vector<std::wstring> g_exportLog;
}
// The function is extern "C" with default visibility, so its name is unmangled and exported where
// dlsym can find it. The vector is filled with heap objects, and the manager takes them. The later
// test shows the manager deletes the rejected duplicate itself.
extern "C" __attribute__((visibility("default"))) void GetCommands(std::vector<ICmdObject *> &commands) {
  commands.push_back(new TestCmd(L"APP_ONE", CMD_GROUP_PUSH, &g_exportLog));
  // The null entry checks that the loader steps over an empty slot rather than dereferencing it.
  commands.push_back(nullptr);
  commands.push_back(new TestCmd(L"APP_TWO", CMD_GROUP_PUSHPULL, &g_exportLog));
  // The second "APP_ONE" comes with a different group. The first one loaded wins, and the loser is
  // deleted without ever being initialised.
  commands.push_back(new TestCmd(L"APP_ONE", CMD_GROUP_PUSHPULL, &g_exportLog));
}

namespace {

// Each test gets a fresh log, data object and manager. Member order matters here. Declaring log
// and data before mgr makes mgr destroyed first, so commands can still write "Release"/"delete"
// into log, and the manager's CKeelData pointer stays valid while it is torn down.
class CmdMgrTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT lets the test go on after a refused add. The returned pointer stays
  // owned by the manager and is valid only while mgr lives.
  TestCmd *Add(const std::wstring &name, int group) {
    auto *command = new TestCmd(name, group, &log);
    EXPECT_TRUE(mgr.AddCommand(command));
    return command;
  }
  // An empty boost::any stands for "no parameter". The result is RunCommand's own success flag.
  bool Run(const std::wstring &name, boost::any param = boost::any()) { return mgr.RunCommand(name, param); }

  std::vector<std::wstring> log;
  KEEL::FRAME::CKeelData data;
  CCmdMgr mgr{&data};
};

TEST_F(CmdMgrTest, CommandsComeFromTheProgramsExport) {
  std::string error;
  // LoadCommands reports why it failed through the string, which is printed only on failure.
  ASSERT_TRUE(mgr.LoadCommands(error)) << error;
  // The null entry is skipped and the second "APP_ONE" dropped.
  EXPECT_EQ(mgr.GetCommandNames(), (std::vector<std::wstring>{L"APP_ONE", L"APP_TWO"}));
  // Initialize runs in table order for the accepted entries only. The duplicate is deleted
  // afterwards, without Initialize.
  EXPECT_EQ(g_exportLog, (std::vector<std::wstring>{L"APP_ONE Initialize", L"APP_TWO Initialize", L"APP_ONE delete"}));
  // The cast reaches GetKeelData, showing that loading hands each command the manager's CKeelData.
  auto *one = dynamic_cast<CCmdObject *>(mgr.GetCommand(L"APP_ONE"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetKeelData(), &data);
  // Name lookup is case-sensitive: the lower-case spelling finds nothing.
  EXPECT_EQ(mgr.GetCommand(L"app_one"), nullptr);
}

TEST_F(CmdMgrTest, OnePushPullCommandIsCurrentAndRunningAnotherStopsIt) {
  TestCmd *walk = Add(L"WALK", CMD_GROUP_PUSHPULL);
  TestCmd *dim = Add(L"DIM", CMD_GROUP_PUSHPULL);
  TestCmd *colour = Add(L"COLOUR", CMD_GROUP_PUSH);
  // Entries written while the commands were added are dropped, so only the runs below are
  // compared.
  log.clear();

  // The 7 is stored as int. Any other type would make the later any_cast<int> throw bad_any_cast.
  ASSERT_TRUE(Run(L"WALK", 7));
  EXPECT_EQ(mgr.GetCurrentCommand(), walk);
  EXPECT_EQ(walk->GetStatus(), CMD_STATUS_RUNNING);
  EXPECT_EQ(boost::any_cast<int>(walk->GetParam()), 7);

  // A push command runs once and leaves the current one running.
  ASSERT_TRUE(Run(L"COLOUR", std::wstring(L"red")));
  // WALK stays current because a push command never takes the current place.
  EXPECT_EQ(mgr.GetCurrentCommand(), walk);
  // After its single run the push command is back to idle, not stopped.
  EXPECT_EQ(colour->GetStatus(), CMD_STATUS_IDLE);
  EXPECT_EQ(boost::any_cast<std::wstring>(colour->GetParam()), L"red");

  // Starting another push-pull command first sends the current one PreStop, then Stop, and only
  // then runs the new one, as the log order shows.
  ASSERT_TRUE(Run(L"DIM"));
  EXPECT_EQ(mgr.GetCurrentCommand(), dim);
  EXPECT_EQ(walk->GetStatus(), CMD_STATUS_STOPPED);
  EXPECT_EQ(log, (std::vector<std::wstring>{L"WALK Executing", L"COLOUR Executing", L"WALK PreStop", L"WALK Stop",
                                            L"DIM Executing"}));

  // Running the current command again stops it first.
  log.clear();
  // Re-running the current command is not a no-op: it is stopped and started again, staying
  // current.
  ASSERT_TRUE(Run(L"DIM"));
  EXPECT_EQ(log, (std::vector<std::wstring>{L"DIM PreStop", L"DIM Stop", L"DIM Executing"}));
  EXPECT_EQ(mgr.GetCurrentCommand(), dim);
}

TEST_F(CmdMgrTest, StopWithAnEmptyNameStopsTheCurrentCommand) {
  TestCmd *walk = Add(L"WALK", CMD_GROUP_PUSHPULL);
  TestCmd *exit = Add(L"EXIT", CMD_GROUP_PUSHPULL);
  // With agreeToStop false, the command's PreStop declines.
  exit->agreeToStop = false;
  log.clear();
  // With no current command an empty name has nothing to stop, so the call returns false.
  EXPECT_FALSE(mgr.StopCommand(L""));  // none is current

  ASSERT_TRUE(Run(L"WALK"));
  EXPECT_TRUE(mgr.StopCommand(L""));
  EXPECT_EQ(mgr.GetCurrentCommand(), nullptr);
  EXPECT_EQ(walk->GetStatus(), CMD_STATUS_STOPPED);

  // A command whose PreStop declines gets no Stop, but is no longer current:
  // it cannot keep the place of the current command for good.
  ASSERT_TRUE(Run(L"EXIT"));
  // The call still returns true and clears the current slot, though the log shows EXIT got PreStop
  // and no Stop.
  EXPECT_TRUE(mgr.StopCommand(L""));
  EXPECT_EQ(mgr.GetCurrentCommand(), nullptr);

  // By name: the named command, current or not.
  ASSERT_TRUE(Run(L"WALK"));
  // Stopping a non-current command by name leaves the current one alone. EXIT gets PreStop again
  // and declines again.
  EXPECT_TRUE(mgr.StopCommand(L"EXIT"));
  EXPECT_EQ(mgr.GetCurrentCommand(), walk);
  // An unknown name returns false and logs nothing.
  EXPECT_FALSE(mgr.StopCommand(L"NONE"));
  EXPECT_EQ(log, (std::vector<std::wstring>{L"WALK Executing", L"WALK PreStop", L"WALK Stop", L"EXIT Executing",
                                            L"EXIT PreStop", L"WALK Executing", L"EXIT PreStop"}));
}

TEST_F(CmdMgrTest, FaultsOfARun) {
  TestCmd *login = Add(L"APP_LOGINMOX_CMD", CMD_GROUP_PUSHPULL);
  TestCmd *failing = Add(L"FAILS", CMD_GROUP_PUSHPULL);
  TestCmd *throwing = Add(L"THROWS", CMD_GROUP_PUSH);
  // A false result makes the command's Executing report failure.
  failing->result = false;
  throwing->during = [] { throw std::runtime_error("boom"); };

  // Each row gives the name to run and the fault code expected after that single run.
  struct Case {
    const char *what;
    std::wstring name;
    int code;
  } cases[] = {
      {"success", L"APP_LOGINMOX_CMD", CMD_FAULT_NONE},
      {"unknown", L"NO_SUCH_CMD", CMD_FAULT_NOT_FOUND},
      {"Executing false", L"FAILS", CMD_FAULT_FAILED},
      {"exception", L"THROWS", CMD_FAULT_EXCEPTION},
      {"success clears the fault", L"APP_LOGINMOX_CMD", CMD_FAULT_NONE},
  };
  // Every run overwrites the last fault. The final row shows a success clearing the exception
  // fault left by the row before.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Run is expected to succeed exactly when the expected code is 0, the value the success rows
    // give through CMD_FAULT_NONE.
    EXPECT_EQ(Run(c.name), c.code == 0);
    EXPECT_EQ(mgr.GetLastFault().nCode, c.code);
    // The fault text is empty exactly when there is no fault.
    EXPECT_EQ(mgr.GetLastFault().strText.empty(), c.code == 0);
  }
  // A failed push-pull command is not current.
  EXPECT_EQ(failing->GetStatus(), CMD_STATUS_STOPPED);

  // The command's own fault, and the next run starts clean.
  login->fault = 17;
  // A nonzero fault set by the command itself fails the run and becomes the manager's fault, with
  // the command's own text.
  EXPECT_FALSE(Run(L"APP_LOGINMOX_CMD", std::string("{\"UserName\":\"u\"}")));
  EXPECT_EQ(mgr.GetLastFault().nCode, 17);
  EXPECT_EQ(mgr.GetLastFault().strText, L"refused");
  // A push-pull command that faulted is not left current.
  EXPECT_EQ(mgr.GetCurrentCommand(), nullptr);
  login->fault = 0;
  // With the command's fault cleared, the next run succeeds and resets the fault code to 0.
  EXPECT_TRUE(Run(L"APP_LOGINMOX_CMD"));
  EXPECT_EQ(mgr.GetLastFault().nCode, 0);
}

TEST_F(CmdMgrTest, CommandsRunFromInsideACommand) {
  TestCmd *toggle = Add(L"AppCmd_DISTANCE", CMD_GROUP_PUSH);
  TestCmd *dimMark = Add(L"AppCmd_DimMark", CMD_GROUP_PUSHPULL);
  TestCmd *download = Add(L"APP_DOWNLOAD_PROJ", CMD_GROUP_PUSHPULL);
  Add(L"App_DownloadCurProject_CMD", CMD_GROUP_PUSHPULL);
  // The lambda runs inside the push command's Executing, so the calls below are nested runs.
  toggle->during = [&] {
    // Stopping a command that is not running still returns true.
    EXPECT_TRUE(mgr.StopCommand(L"AppCmd_DimMark"));
    EXPECT_TRUE(Run(L"AppCmd_DimMark", 1));
    // A command that is already executing cannot be started again from inside itself.
    EXPECT_FALSE(Run(L"AppCmd_DISTANCE"));  // itself: refused
    EXPECT_EQ(mgr.GetLastFault().nCode, CMD_FAULT_BUSY);
  };
  ASSERT_TRUE(Run(L"AppCmd_DISTANCE"));
  // When the outer run finishes, it writes its own fault, replacing the BUSY left by the inner
  // attempt.
  EXPECT_EQ(mgr.GetLastFault().nCode, 0);  // the outer run's word is the last
  // The push-pull command started from inside the push one becomes current, with the inner call's
  // parameter.
  EXPECT_EQ(mgr.GetCurrentCommand(), dimMark);
  EXPECT_EQ(boost::any_cast<int>(dimMark->GetParam()), 1);

  // A push-pull command that runs another one is replaced by it.
  download->during = [&] { Run(L"App_DownloadCurProject_CMD"); };
  // Running APP_DOWNLOAD_PROJ first replaces the current AppCmd_DimMark. Then its own nested run
  // replaces APP_DOWNLOAD_PROJ while it is still executing.
  ASSERT_TRUE(Run(L"APP_DOWNLOAD_PROJ"));
  EXPECT_EQ(mgr.GetCurrentCommand()->GetName(), L"App_DownloadCurProject_CMD");
  EXPECT_EQ(download->GetStatus(), CMD_STATUS_STOPPED);
  EXPECT_EQ(dimMark->GetStatus(), CMD_STATUS_STOPPED);
}

// Memory that runs out in the program's own code while a command's code
// runs (a transcript line of a call it makes: RunOwnCode) goes on to the
// program, the command left idle; the command's own std::bad_alloc stays a
// fault of the command, logged.
TEST_F(CmdMgrTest, TheProgramsOwnOutOfMemoryGoesThroughACommandsFaultsDoNot) {
  // Each action drives one path into WALK's code. The four view actions fire a view signal, and
  // the others run, stop, or replace WALK by running OTHER.
  const auto mouse = [](CCmdMgr &, KEEL::MFC::CMFCViewMgr &view) {
    view.FireMouseMsg(KEEL::MFC::IMFCViewMgr::LBUTTONDOWN, 1, CPoint(3, 4));
  };
  const auto key = [](CCmdMgr &, KEEL::MFC::CMFCViewMgr &view) {
    view.FireKeyMsg(KEEL::MFC::IMFCViewMgr::KEYUP, 0x1B, 1, 0);
  };
  const auto wheel = [](CCmdMgr &, KEEL::MFC::CMFCViewMgr &view) { view.FireMouseWheel(0, 120, CPoint()); };
  const auto message = [](CCmdMgr &, KEEL::MFC::CMFCViewMgr &view) {
    MSG msg;
    // The value 0x0111 appears in the log of the view-input test as its decimal form, 273.
    msg.message = 0x0111;
    view.FirePreTranslateMessage(&msg);
  };
  const auto run = [](CCmdMgr &m, KEEL::MFC::CMFCViewMgr &) {
    boost::any none;
    m.RunCommand(L"WALK", none);
  };
  const auto stop = [](CCmdMgr &m, KEEL::MFC::CMFCViewMgr &) { m.StopCommand(L"WALK"); };
  const auto replace = [](CCmdMgr &m, KEEL::MFC::CMFCViewMgr &) {
    boost::any none;
    m.RunCommand(L"OTHER", none);
  };
  const struct {
    const char *name;
    const wchar_t *failIn;
    // When true, WALK is made current before failIn is set, so the failure hits a later step
    // rather than its start.
    bool walkCurrent;  // WALK runs first
    std::function<void(CCmdMgr &, KEEL::MFC::CMFCViewMgr &)> action;
    const char *logged;  // the log's line for the command's own failure
  } kTests[] = {
      {"Executing", L"Executing", false, run, "[3] 命令异常: WALK: out of memory"},
      {"PreStop", L"PreStop", true, stop, "[3] stopping WALK failed: out of memory"},
      {"Stop", L"Stop", true, stop, "[3] stopping WALK failed: out of memory"},
      {"Stop by another push-pull run", L"Stop", true, replace, "[3] stopping WALK failed: out of memory"},
      {"mouse", L"OnLButtonDown", true, mouse, "[3] view input to WALK failed: out of memory"},
      {"key", L"OnKeyUp", true, key, "[3] view input to WALK failed: out of memory"},
      {"wheel", L"OnMouseWheel", true, wheel, "[3] view input to WALK failed: out of memory"},
      {"message", L"PreTranslateMessage", true, message, "[3] view input to WALK failed: out of memory"},
  };
  // Each case runs twice, once with the failure inside RunOwnCode and once as a plain throw from
  // the command.
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    for (const bool own : {true, false}) {
      SCOPED_TRACE(own ? "the program's own memory" : "the command's own memory");
      // A fresh data object, manager and view each round keep a failure in one round from leaking
      // into the next.
      KEEL::FRAME::CKeelData data2;
      CCmdMgr m(&data2);
      // A null log pointer gives a TestCmd that records no steps.
      auto *walk = new TestCmd(L"WALK", CMD_GROUP_PUSHPULL, nullptr);
      ASSERT_TRUE(m.AddCommand(walk));
      ASSERT_TRUE(m.AddCommand(new TestCmd(L"OTHER", CMD_GROUP_PUSHPULL, nullptr)));
      KEEL::MFC::CMFCViewMgr view(nullptr, nullptr, L"HoopsViewMgr");
      m.SetViewMgr(&view);
      boost::any none;
      // An ASSERT here ends the whole test, not just this round.
      if (t.walkCurrent) ASSERT_TRUE(m.RunCommand(L"WALK", none));
      // failIn names the step whose call invokes fail.
      walk->failIn = t.failIn;
      if (own)
        walk->fail = [] { RunOwnCode([] { throw std::bad_alloc(); }); };
      else
        walk->fail = [] { throw std::bad_alloc(); };
      kv::test::LogCapture log;
      if (own) {
        // A bad_alloc raised inside RunOwnCode is expected to reach the caller as OwnOutOfMemory,
        // with nothing logged.
        EXPECT_THROW(t.action(m, view), OwnOutOfMemory);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{});
      } else {
        // The command's own bad_alloc is caught by the manager and turned into exactly the row's
        // log line.
        EXPECT_NO_THROW(t.action(m, view));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{t.logged});
      }
      // Not left executing: it runs again.
      walk->fail = nullptr;
      // Both kinds of failure must leave WALK able to run again and become current.
      EXPECT_TRUE(m.RunCommand(L"WALK", none));
      EXPECT_EQ(m.GetCurrentCommand(), walk);
    }
  }
}

// A command whose Initialize meets the program's own memory running out is
// no command that did not initialise: OwnOutOfMemory goes on, and the
// command is held (released and deleted with the manager).
TEST_F(CmdMgrTest, TheProgramsOwnOutOfMemoryInInitializeGoesOn) {
  auto *command = new TestCmd(L"INIT", CMD_GROUP_PUSH, &log);
  command->failIn = L"Initialize";
  command->fail = [] { RunOwnCode([] { throw std::bad_alloc(); }); };
  kv::test::LogCapture capture;
  // AddCommand lets OwnOutOfMemory out of Initialize, with no log line.
  EXPECT_THROW(mgr.AddCommand(command), OwnOutOfMemory);
  EXPECT_EQ(capture.Lines(), std::vector<std::string>{});
  // The command stays registered despite the throw.
  EXPECT_EQ(mgr.GetCommandNames(), std::vector<std::wstring>{L"INIT"});
}

TEST_F(CmdMgrTest, RibbonIdsNameCommands) {
  Add(L"APP_EXIT_CMD", CMD_GROUP_PUSHPULL);
  mgr.BindCmdId(5899, L"APP_EXIT_CMD");
  // Binding an id to a name that is not loaded is accepted.
  mgr.BindCmdId(8899, L"APP_NOT_LOADED");
  EXPECT_EQ(mgr.GetCmdName(5899), L"APP_EXIT_CMD");
  EXPECT_EQ(mgr.GetCmdName(5898), L"");
  // QueryCmdId is true only when the id is bound to a loaded command, as the next check shows.
  EXPECT_TRUE(mgr.QueryCmdId(5899));
  EXPECT_FALSE(mgr.QueryCmdId(8899));
  boost::any none;
  EXPECT_TRUE(mgr.RunCommandById(5899, none));
  EXPECT_EQ(mgr.GetCurrentCommand()->GetName(), L"APP_EXIT_CMD");
  // An unbound id and an id bound to an unloaded name both fail with CMD_FAULT_NOT_FOUND.
  EXPECT_FALSE(mgr.RunCommandById(8900, none));
  EXPECT_EQ(mgr.GetLastFault().nCode, CMD_FAULT_NOT_FOUND);
  EXPECT_FALSE(mgr.RunCommandById(8899, none));
  EXPECT_EQ(mgr.GetLastFault().nCode, CMD_FAULT_NOT_FOUND);
}

// A row of the ribbon-id file is bound when its id is decimal digits alone
// within the ribbon's ids. Any other is skipped (no id that a lenient
// reading would make of it is bound) and named with the file, the row's
// place and why, once on standard error and in the log.
TEST_F(CmdMgrTest, RibbonIdFileRowsWithoutARibbonIdAreSkippedAndNamed) {
  // Per the messages, the ribbon's ids run from 5899 to 8899. Leading zeros still bind ("005900"
  // gives 5900). An over-long id is quoted by its first 20 digits followed by "...".
  struct Case {
    const char *what;
    const char *id;  // the attribute; null: none
    UINT bound;      // 0: skipped
    const char *why;
  } const cases[] = {
      {"first", "5899", 5899, ""},
      {"last", "8899", 8899, ""},
      {"leading zeros", "005900", 5900, ""},
      {"past 32 bits", "99999999999", 0, "whose id 99999999999 does not fit"},
      {"just past 32 bits", "4294967296", 0, "whose id 4294967296 does not fit"},
      {"30 digits", "999999999999999999999999999999", 0, "whose id 99999999999999999999... does not fit"},
      {"negative", "-1", 0, "whose id -1 is outside the ribbon's ids 5899 to 8899"},
      {"above", "70000", 0, "whose id 70000 is outside the ribbon's ids 5899 to 8899"},
      {"just above", "8900", 0, "whose id 8900 is outside the ribbon's ids 5899 to 8899"},
      {"just below", "5898", 0, "whose id 5898 is outside the ribbon's ids 5899 to 8899"},
      {"zero", "0", 0, "whose id 0 is outside the ribbon's ids 5899 to 8899"},
      {"32 bits, the largest", "4294967295", 0, "whose id 4294967295 is outside the ribbon's ids 5899 to 8899"},
      {"none", nullptr, 0, "without an id"},
      {"empty", "", 0, "without an id"},
      {"blank before", " 5900", 0, "whose id is no whole number"},
      {"blank after", "5900 ", 0, "whose id is no whole number"},
      {"plus", "+5900", 0, "whose id is no whole number"},
      {"hexadecimal", "0x170c", 0, "whose id is no whole number"},
      {"letters after", "5900abc", 0, "whose id is no whole number"},
      {"fraction", "5900.0", 0, "whose id is no whole number"},
      {"minus alone", "-", 0, "whose id is no whole number"},
      {"full-width digits", "\xEF\xBC\x95\xEF\xBC\x99\xEF\xBC\x90\xEF\xBC\x90", 0, "whose id is no whole number"},
  };
  // The process id in the directory name keeps concurrent test processes apart.
  const std::string dir = ::testing::TempDir() + "kv_ribbon_ids_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  int row = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // "<KvCmdIds>" is 10 bytes, so <Cmd> starts at byte offset 10, the place named in the message.
    const std::string file = dir + "/CmdIds" + std::to_string(row++) + ".xml";
    // The <Cmd> starts at byte 10.
    std::ofstream(file) << "<KvCmdIds><Cmd" << (c.id ? std::string(" id=\"") + c.id + "\"" : "")
                        << " name=\"APP_X\"/></KvCmdIds>";
    KEEL::FRAME::CKeelData data;
    CCmdMgr ids(&data);
    kv::test::LogCapture log;
    ::testing::internal::CaptureStderr();
    // The file is loaded twice into the same manager, yet the checks below expect its report only
    // once.
    EXPECT_TRUE(ids.LoadCmdIds(WRENCH::UTF8ToUnicode(file)));
    EXPECT_TRUE(ids.LoadCmdIds(WRENCH::UTF8ToUnicode(file)));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The probes include ids a lenient reading would produce: " 5900" or "+5900" would give 5900,
    // and 4294967296 taken modulo 2^32 would give 0.
    for (UINT id : {0u, 5898u, 5900u, 8900u, 70000u, 4294967295u})
      if (id != c.bound) EXPECT_EQ(ids.GetCmdName(id), L"") << id;
    if (c.bound) {
      EXPECT_EQ(ids.GetCmdName(c.bound), L"APP_X");
      EXPECT_EQ(said, "");
      continue;
    }
    const std::string line = "configuration file " + file + " has a <Cmd> at byte 10 " + c.why + "; it is skipped";
    // The standard-error line carries glibc's short program name as its prefix.
    EXPECT_EQ(said, std::string(program_invocation_short_name) + ": " + line + "\n");
    // The log gets the same text once, prefixed "[2] ".
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[2] " + line});
  }
  std::filesystem::remove_all(dir);
}

TEST_F(CmdMgrTest, ViewInputGoesToTheCurrentCommandElseToTheRestingOne) {
  Add(L"APP_KV_IDLE_CMD", CMD_GROUP_PUSHPULL);
  Add(L"WALK", CMD_GROUP_PUSHPULL);
  // The view is held by unique_ptr so it can be destroyed before the manager moves to the next
  // view.
  auto view = std::make_unique<KEEL::MFC::CMFCViewMgr>(nullptr, nullptr, L"HoopsViewMgr");
  mgr.SetViewMgr(view.get());
  log.clear();

  // With no current command, input goes to APP_KV_IDLE_CMD.
  view->FireMouseMsg(KEEL::MFC::IMFCViewMgr::LBUTTONDOWN, 1, CPoint(3, 4));
  EXPECT_EQ(mgr.GetInputCommand(view.get()), mgr.GetCommand(L"APP_KV_IDLE_CMD"));
  ASSERT_TRUE(Run(L"WALK"));
  EXPECT_EQ(mgr.GetInputCommand(view.get()), mgr.GetCommand(L"WALK"));
  view->FireMouseMsg(KEEL::MFC::IMFCViewMgr::LBUTTONDOWN, 2, CPoint(5, 6));
  view->FireKeyMsg(KEEL::MFC::IMFCViewMgr::KEYUP, 0x1B, 1, 0);
  // The wheel and message signals return 1 here, as the current command's handlers answer.
  EXPECT_EQ(view->FireMouseWheel(0, 120, CPoint()), 1);
  MSG msg;
  msg.message = 0x0111;
  EXPECT_EQ(view->FirePreTranslateMessage(&msg), 1);
  // Once WALK is stopped, input falls back to APP_KV_IDLE_CMD. Key 0x2E is logged as 46, just as
  // 0x1B was logged as 27.
  mgr.StopCommand(L"");
  view->FireKeyMsg(KEEL::MFC::IMFCViewMgr::KEYUP, 0x2E, 1, 0);
  EXPECT_EQ(log, (std::vector<std::wstring>{L"APP_KV_IDLE_CMD OnLButtonDown 1 3,4", L"WALK Executing",
                                            L"WALK OnLButtonDown 2 5,6", L"WALK OnKeyUp 27", L"WALK OnMouseWheel 120",
                                            L"WALK PreTranslateMessage 273", L"WALK PreStop", L"WALK Stop",
                                            L"APP_KV_IDLE_CMD OnKeyUp 46"}));

  // A new view replaces the old one, which may already be gone.
  auto next = std::make_unique<KEEL::MFC::CMFCViewMgr>(nullptr, nullptr, L"HoopsViewMgr");
  log.clear();
  // The old view is destroyed before SetViewMgr, so switching views must not touch the previous
  // one.
  view.reset();
  mgr.SetViewMgr(next.get());
  next->FireMouseMsg(KEEL::MFC::IMFCViewMgr::LBUTTONDOWN, 0, CPoint(1, 1));
  EXPECT_EQ(log, std::vector<std::wstring>{L"APP_KV_IDLE_CMD OnLButtonDown 0 1,1"});
  // Only the manager's view has an input command.
  KEEL::MFC::CMFCViewMgr other(nullptr, nullptr, L"HoopsViewMgr");
  EXPECT_EQ(mgr.GetInputCommand(&other), nullptr);
  EXPECT_EQ(mgr.GetInputCommand(nullptr), nullptr);
  // Clearing the view detaches the manager. Input fired on the former view then reaches no
  // command, and the log keeps its single entry.
  mgr.SetViewMgr(nullptr);
  EXPECT_EQ(mgr.GetInputCommand(next.get()), nullptr);
  next->FireMouseMsg(KEEL::MFC::IMFCViewMgr::LBUTTONDOWN, 0, CPoint(1, 1));
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(CmdMgrTest, WithoutTheRestingCommandTheIdleGroupTakesTheInput) {
  // There is no APP_KV_IDLE_CMD here, so the CMD_GROUP_IDLE command receives the input.
  Add(L"KEEL_IDLE", CMD_GROUP_IDLE);
  KEEL::MFC::CMFCViewMgr view(nullptr, nullptr, L"HoopsViewMgr");
  mgr.SetViewMgr(&view);
  log.clear();
  view.FireMouseMsg(KEEL::MFC::IMFCViewMgr::LBUTTONDOWN, 0, CPoint(0, 0));
  EXPECT_EQ(log, std::vector<std::wstring>{L"KEEL_IDLE OnLButtonDown 0 0,0"});
}

TEST_F(CmdMgrTest, CommandsAreReleasedAndDeletedLastFirst) {
  {
    KEEL::FRAME::CKeelData data2;
    CCmdMgr own(&data2);
    own.AddCommand(new TestCmd(L"A", CMD_GROUP_PUSH, &log));
    own.AddCommand(new TestCmd(L"B", CMD_GROUP_PUSH, &log));
    log.clear();
  }
  // Commands are released and deleted in reverse order of adding, each Release immediately
  // followed by its delete.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"B Release", L"B delete", L"A Release", L"A delete"}));
}

TEST_F(CmdMgrTest, CallsOffTheUserInterfaceThreadAreReported) {
  // This marks the calling thread as the user-interface thread, so a call from the spawned thread
  // is reported.
  KVUI::BindUiThread();
  std::vector<std::string> reported;
  KVUI::SetAssertHandler([&](const char *what) { reported.push_back(what); });
  std::thread([&] {
    boost::any none;
    mgr.RunCommand(L"NONE", none);
  }).join();
  // The handler is cleared before reported goes out of scope, so later reports cannot write to a
  // dead vector.
  KVUI::SetAssertHandler(nullptr);
  EXPECT_EQ(reported, std::vector<std::string>{"CCmdMgr::RunCommand"});
}

TEST(ViewMgr, SlotsRunInConnectionOrderAndAnyMayEatAMessage) {
  KEEL::MFC::CMFCViewMgr view(nullptr, nullptr, L"HoopsViewMgr");
  std::vector<int> order;
  view.ConnectPreTranslateMessage([&](MSG *) {
    order.push_back(1);
    // The first slot returns 1, yet the second still runs: every slot runs, and a 1 from any of
    // them becomes the fire's result.
    return 1;
  });
  view.ConnectPreTranslateMessage([&](MSG *) {
    order.push_back(2);
    return 0;
  });
  MSG msg;
  EXPECT_EQ(view.FirePreTranslateMessage(&msg), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // Kinds outside a signal's range connect nothing.
  EXPECT_FALSE(view.ConnectMouseMsg(KEEL::MFC::IMFCViewMgr::KEYDOWN, [](UINT, CPoint) {}).connected());
  EXPECT_FALSE(view.ConnectKeyMsg(KEEL::MFC::IMFCViewMgr::MOUSEMOVE, [](UINT, UINT, UINT) {}).connected());
  int sized = 0;
  view.ConnectSizeMsg([&](CWnd *, UINT, int cx, int cy) { sized = cx * cy; });
  view.FireSize(nullptr, 0, 3, 4);
  // The size slot receives cx 3 and cy 4, so sized is 3 × 4 = 12.
  EXPECT_EQ(sized, 12);
}

}  // namespace
