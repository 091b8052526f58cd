// The program's event script and command line: which lines are events (and
// what every wrong one says), every message the main frame maps sent with
// garbage parameters, and the hand-over's password leaving argv.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include <boost/make_shared.hpp>

#include "EventScript.h"
#include "KvCoreData.h"
#include "ProgramArgs.h"
#include "ScriptEvent.h"
#include "ServerArg.h"
#include "ShellTestSupport.h"
#include "keel/frame/MgrObject.h"
#include "keel/web/IWebMgr.h"
#include "wrench/TextConvert.h"

namespace kv::test {
namespace {

using KVSHELL::EventKind;
using KVSHELL::ScriptEvent;

// Each row is a line that ParseEvent must accept, with the kind, numbers, word, op and rest it
// yields. The rows show that a '#' starting a word begins a comment, but one inside a word ("a#b")
// is kept. Blanks and the comment are cut from text, so "\tcommand 65535\t" gives "command 65535".
// Missing trailing numbers come back as 0: "message 16" yields {16, 0, 0} and "view ldown -32768
// 32767" gets a third number, 0.
TEST(ScriptEventTest, EventsAndTheirArguments) {
  // The numbers are kept as uint64, so a negative argument appears sign-extended: -2147483648 is
  // compared as std::uint64_t(std::int64_t(INT_MIN)), that is 0xFFFFFFFF80000000.
  struct Case {
    const char *line;
    EventKind kind;
    std::vector<std::uint64_t> numbers;
    const char *word, *op, *rest, *text;
  } const cases[] = {
      {"", EventKind::None, {}, "", "", "", ""},
      {"   # a comment line", EventKind::None, {}, "", "", "", ""},
      {"set CENTRALAUTHENTICATIONSERVICE_MGR\\s GetUserName 张三   # a stand-in's answer", EventKind::Set, {},
       "CENTRALAUTHENTICATIONSERVICE_MGR\\s", "GetUserName", "张三",
       "set CENTRALAUTHENTICATIONSERVICE_MGR\\s GetUserName 张三"},
      {"push X Op a#b  c", EventKind::Push, {}, "X", "Op", "a#b  c", "push X Op a#b  c"},
      {"set X Op", EventKind::Set, {}, "X", "Op", "", "set X Op"},
      {"set APP_LOGINMOX_CMD Fault 0x7fffffff", EventKind::Set, {0x7fffffff}, "APP_LOGINMOX_CMD", "Fault",
       "0x7fffffff", nullptr},
      {"push X Fault -2147483648", EventKind::Push, {std::uint64_t(std::int64_t(INT_MIN))}, "X", "Fault",
       "-2147483648", nullptr},
      {"copydata 7008 text   # WM_COPYDATA", EventKind::CopyData, {7008}, "", "", "text", "copydata 7008 text"},
      {"copydata 0xFFFFFFFFFFFFFFFF", EventKind::CopyData, {UINT64_MAX}, "", "", "", "copydata 0xFFFFFFFFFFFFFFFF"},
      {"\tcommand 65535\t", EventKind::Command, {65535}, "", "", "", "command 65535"},
      {"answer no", EventKind::Answer, {IDNO}, "", "", "", "answer no"},
      {"dialog 316 ok", EventKind::Dialog, {316, IDOK}, "", "", "", "dialog 316 ok"},
      {"message 0x400 18446744073709551615 -9223372036854775808", EventKind::Message,
       {0x400, UINT64_MAX, 0x8000000000000000ULL}, "", "", "", nullptr},
      {"message 16", EventKind::Message, {16, 0, 0}, "", "", "", nullptr},
      {"load 3 -2147483648", EventKind::Load, {3, std::uint64_t(std::int64_t(INT_MIN))}, "", "", "", nullptr},
      {"colormode 0", EventKind::ColorMode, {0, 0}, "", "", "", nullptr},
      {"view ldown -32768 32767", EventKind::View, {std::uint64_t(-32768), 32767, 0}, "ldown", "", "", nullptr},
      {"view wheel -120 1 2 8", EventKind::View, {std::uint64_t(-120), 1, 2, 8}, "wheel", "", "", nullptr},
      {"view keyup escape", EventKind::View, {VK_ESCAPE}, "keyup", "", "", nullptr},
      {"view size 65535 0", EventKind::View, {65535, 0}, "size", "", "", nullptr},
      {"hold f down", EventKind::Hold, {'F'}, "down", "", "", nullptr},
      {"call Device_cloneDevice", EventKind::Call, {}, "Device_cloneDevice", "", "", nullptr},
      {"print  two  blanks # not printed", EventKind::Print, {}, "", "", "two  blanks", nullptr},
      {"print", EventKind::Print, {}, "", "", "", nullptr},
      {"close", EventKind::Close, {}, "", "", "", nullptr},
  };
  // ASSERT rather than EXPECT on the parse, so a refused line ends the test before its empty
  // event's fields are compared.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    ScriptEvent event;
    std::string error;
    ASSERT_TRUE(KVSHELL::ParseEvent(c.line, event, error)) << error;
    EXPECT_EQ(event.kind, c.kind);
    EXPECT_EQ(event.numbers, c.numbers);
    EXPECT_EQ(event.word, c.word);
    EXPECT_EQ(event.op, c.op);
    EXPECT_EQ(event.rest, c.rest);
    // A null text skips the comparison; the other fields are still checked for those rows.
    if (c.text) EXPECT_EQ(event.text, c.text);
  }
}

// Each wrong line and a part of what it must say.
TEST(ScriptEventTest, WrongLinesSayWhatIsWrong) {
  // says is a piece the error must contain, not the whole message; an empty says marks a line that
  // must be accepted.
  struct Case {
    const char *line, *says;
  } const cases[] = {
      {"status   # the status bar's panes extra", ""},  // a comment, so a good line: checked below
      {"frobnicate 1", "unknown event 'frobnicate'"},
      {"command", "too few arguments; use: command <id>"},
      {"command 5900 5901", "too many arguments; use: command <id>"},
      {"command 4294973196", "4294973196 is out of range for a command id (0..65535)"},
      {"command -1", "-1 is out of range for a command id"},
      {"command 59x", "'59x' is not a number, a command id expected"},
      {"command 0x", "'0x' is not a number"},
      {"command 99999999999999999999999", "is out of range for a command id"},
      {"update now", "too many arguments; use: update"},
      {"answer maybe", "'maybe' is not a button"},
      {"answer -6", "'-6' is not a button"},
      {"dialog 316", "too few arguments; use: dialog <id> <button>"},
      {"menu 4294967296", "out of range for an id (0..4294967295)"},
      {"set X", "too few arguments; use: set <object> <op> [value]"},
      {"set APP_LOGINMOX_CMD Fault abc", "'abc' is not a number, a fault code expected"},
      {"set APP_LOGINMOX_CMD Fault", "'' is not a number, a fault code expected"},
      {"push X Fault 5 6", "'5 6' is not a number"},
      {"push X Fault 0x80000000", "0x80000000 is out of range for a fault code (-2147483648..2147483647)"},
      {"copydata -1 x", "-1 is out of range for a data code"},
      {"message 74 0 12345", "WM_COPYDATA, whose parameters the main frame reads as pointers: it cannot be sent raw; "
                             "use the event copydata <dwData> [text]"},
      {"message 12 0 12345", "message 12 is WM_SETTEXT"},
      {"message 0x24", "WM_GETMINMAXINFO"},
      {"message 1", "WM_CREATE"},
      {"message 16 -1", "-1 is out of range for a wParam"},
      {"message 16 0 9223372036854775808", "out of range for an lParam"},
      {"message 16 0 0 0", "too many arguments"},
      {"call", "too few arguments; use: call <operation>"},
      {"call Device_noSuchThing", "no operation Device_noSuchThing"},
      {"load 2 2147483648", "out of range for an int"},
      {"colormode 0 2", "2 is out of range for a flag (0..1)"},
      {"view", "too few arguments; use: view <mouse>"},
      {"view ldown 99999999999 1", "99999999999 is out of range for a view co-ordinate (-32768..32767)"},
      {"view ldown 1 -32769", "out of range for a view co-ordinate"},
      {"view ldown 1", "too few arguments; use: view ldown <x> <y> [flags]"},
      {"view wheel 40000 1 1", "out of range for a wheel delta"},
      {"view keydown", "too few arguments; use: view keydown <key>"},
      {"view keydown 256", "'256' is not a key"},
      {"view size -1 10", "out of range for a view size"},
      {"view paint now", "too many arguments; use: view paint"},
      {"view jump 1 2", "unknown view event 'jump'"},
      {"hold ctrl sideways", "use: hold <key> down|up"},
      {"close now", "too many arguments; use: close"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    ScriptEvent event;
    std::string error;
    const bool good = KVSHELL::ParseEvent(c.line, event, error);
    // The status row lands here: the '#' after its blanks starts a comment, so the words after it
    // are not extra arguments.
    if (!*c.says) {
      EXPECT_TRUE(good) << error;
      continue;
    }
    EXPECT_FALSE(good);
    // A substring match, so a row can pin just part of a longer message, e.g. "WM_GETMINMAXINFO"
    // for "message 0x24".
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

class EventScriptTest : public ShellTest {
 protected:
  ~EventScriptTest() override { KVUI::SetResponder(&responder); }
  // transcriptText gets the echo of each event run; errors gets the "file:line: message" reports
  // that the tests below compare word for word.
  std::ostringstream transcriptText, errors;
  // Built over transcriptText, which must be declared before it, because members are constructed
  // in declaration order.
  KVSHELL::CTranscript transcript{transcriptText};
};

// A whole script is checked before anything runs: every wrong line is
// named by file and line, a byte-order mark and CR LF line ends are taken.
TEST_F(EventScriptTest, LoadReportsEveryWrongLine) {
  KVSHELL::CEventScript script(transcript, errors);
  std::istringstream in("\xEF\xBB\xBFstatus\r\ncommand 4294973196\r\n# fine\nview ldown 1\nclose # bye\n");
  // Load refuses the script but still goes on to report the later wrong line.
  EXPECT_FALSE(script.Load(in, "demo.kvs"));
  EXPECT_EQ(errors.str(),
            "demo.kvs:2: 4294973196 is out of range for a command id (0..65535)\n"
            "demo.kvs:4: too few arguments; use: view ldown <x> <y> [flags]\n");
  // Checking runs nothing, so nothing is echoed.
  EXPECT_EQ(transcriptText.str(), "");
  std::istringstream good("\xEF\xBB\xBFstatus\r\nclose\n");
  // The same script object takes a good input after a refused one.
  EXPECT_TRUE(script.Load(good, "<stdin>"));
}

// The check stops after 100 wrong lines, the last one said, and counts the
// lines it left that hold more than blanks and a comment (a last line
// without its line break too); the script is refused all the same.
TEST_F(EventScriptTest, LoadStopsAfterAHundredWrongLines) {
  // Joins n copies of line; each copy carries its own line break.
  const auto times = [](int n, const std::string &line) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line;
    return text;
  };
  // errorLines counts the lines written to errors, and lastError is the last of them. With 150
  // wrong lines that is 100 reports plus one summary, 101, leaving 50 lines. After the 100th
  // error, "status\n\nclose" leaves 2 counted lines, since the empty line does not count.
  struct Case {
    const char *what;
    std::string text;
    int errorLines;
    std::string lastError;
  } const cases[] = {
      {"150 wrong lines", times(150, "frob\n"), 101, "t.kvs: stopped after 100 errors; 50 more lines not checked"},
      {"then good lines", times(100, "frob\r\n") + "status\n\nclose", 101,
       "t.kvs: stopped after 100 errors; 2 more lines not checked"},
      {"then one blank line", times(100, "frob\n") + "\n", 100, "t.kvs:100: unknown event 'frob'"},
      {"then blank and comment lines", times(100, "frob\n") + " \t\r\n# a comment\n  # another\n\r", 100,
       "t.kvs:100: unknown event 'frob'"},
      {"then lines among blank and comment lines", times(100, "frob\n") + "\n# a comment\nfrob\n\t\nstatus # on\n\n",
       101, "t.kvs: stopped after 100 errors; 2 more lines not checked"},
      {"then one line", times(100, "frob\n") + "frob\n", 101, "t.kvs: stopped after 100 errors; 1 more line not checked"},
      {"then one line without its break", times(100, "frob\n") + "status", 101,
       "t.kvs: stopped after 100 errors; 1 more line not checked"},
      {"100 wrong lines, the last at the end", times(100, "status\nfrob\n"), 100, "t.kvs:200: unknown event 'frob'"},
      {"99 wrong lines", times(99, "frob\n") + "status\n", 99, "t.kvs:99: unknown event 'frob'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // errors belongs to the fixture and is shared by all rows, so it is emptied before each one.
    errors.str("");
    KVSHELL::CEventScript script(transcript, errors);
    // Every row is refused, whether or not the check stopped early.
    EXPECT_FALSE(script.Load(c.text, "t.kvs"));
    std::vector<std::string> lines;
    std::istringstream said(errors.str());
    // Splits the reports on '\n' so the test can count them and read the last.
    for (std::string line; std::getline(said, line);) lines.push_back(line);
    ASSERT_EQ(int(lines.size()), c.errorLines);
    EXPECT_EQ(lines.back(), c.lastError);
    // When a summary is written, it comes after the 100th report rather than replacing it.
    if (c.errorLines > 100) EXPECT_EQ(lines[99], "t.kvs:100: unknown event 'frob'");
  }
  // No row echoed anything: the check stopped or failed before running.
  EXPECT_EQ(transcriptText.str(), "");
}

// Once the main window is closed the message loop ends: every line after
// the close is echoed and reported, none runs (the print prints nothing),
// and each counts as an event that could not run. One row per way the
// window closes.
TEST_F(EventScriptTest, LinesAfterTheWindowClosedAreReported) {
  // Three lines that each close the main window; the row checks what happens to the lines that
  // follow.
  const char *const closes[] = {"close", "message 16", "command 5899"};
  for (const char *close : closes) {
    SCOPED_TRACE(close);
    // A fresh shell and empty streams for each row, since the previous row closed the window.
    Reset();
    transcriptText.str("");
    errors.str("");
    ASSERT_TRUE(Start());
    KVSHELL::CEventScript script(transcript, errors);
    std::istringstream in(std::string("answer yes\n") + close +
                          "\nstatus\n# a comment\n\nprint never\ncall ClashRule_listClashRules\n");
    ASSERT_TRUE(script.Load(in, "t.kvs"));
    script.Prelude();
    script.Start();
    // The script runs from the pumped message loop; once the close is handled, the window is gone
    // and the quit is posted.
    KVUI::PumpPending();
    EXPECT_FALSE(Frame()->IsWindow());
    EXPECT_TRUE(KVUI::IsQuitPosted());
    EXPECT_EQ(errors.str(),
              "t.kvs:3: the main window is closed\n"
              "t.kvs:6: the main window is closed\n"
              "t.kvs:7: the main window is closed\n");
    // One failure for each event line after the close; the comment and the empty line add none.
    EXPECT_EQ(script.Failures(), 3);
    const std::string text = transcriptText.str();
    // The later lines are still echoed with "> " in order, and the end marker follows them.
    EXPECT_NE(text.find("> status\n> print never\n> call ClashRule_listClashRules\n# end of script\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\nnever\n"), std::string::npos) << text;
    // Nothing is left for the end of the loop.
    script.LoopEnded();
    EXPECT_EQ(script.Failures(), 3);
  }
}

// A call whose operation is still running when the window closes: the
// message loop ends without its report, so it is reported as not finished
// (and its result, should it come later, is not taken), as is every line
// after it.
TEST_F(EventScriptTest, ACallRunningWhenTheLoopEndsIsReportedAsNotFinished) {
  // An operation that never finishes: IsFinished is always false, Start posts WM_CLOSE to the main
  // window, and SetObserver keeps the observer it is given, so the test can see whether the script
  // detaches it.
  struct Serv : KEEL::WEB::IWebServ {
    KEEL::WEB::IWSObserver *observer = nullptr;
    void SetObserver(KEEL::WEB::IWSObserver *o, int) override { observer = o; }
    KEEL::WEB::WebServError &GetServError(KEEL::WEB::WebServError &out) override { return out; }
    bool IsFinished() override { return false; }
    std::wstring GetServName() override { return L"ClashRule_listClashRules"; }
    KEEL::WEB::IInput *GetInput() override { return nullptr; }
    KEEL::WEB::IOutput *GetOutput() override { return nullptr; }
    // The window closes while the operation runs.
    void Start() override { AfxGetMainWnd()->PostMessage(WM_CLOSE); }
    void Wait() override {}
  };
  // Registered under the host's name L"AppWebServiceMgr", it hands out the same Serv for whatever
  // operation is asked.
  struct Host : KEEL::FRAME::CMgrObject, KEEL::WEB::IWebMgr {
    boost::shared_ptr<Serv> serv = boost::make_shared<Serv>();
    Host() : CMgrObject(L"AppWebServiceMgr") {}
    boost::shared_ptr<KEEL::WEB::IWebServ> GetWebServ(const std::wstring &) override { return serv; }
    void SetWebErrorObserver(KEEL::WEB::IWebErrorObserver *) override {}
  };
  ASSERT_TRUE(Start());
  // The registered host is removed first, so the script's call reaches Host.
  ASSERT_TRUE(g_pKvCoreData->RemoveManager(L"AppWebServiceMgr"));
  auto *host = new Host;
  // A copy of the pointer, so the test can still read serv's observer after the script detaches
  // it.
  const boost::shared_ptr<Serv> serv = host->serv;
  ASSERT_TRUE(g_pKvCoreData->AddManager(host));
  KVSHELL::CEventScript script(transcript, errors);
  std::istringstream in("answer yes\ncall ClashRule_listClashRules\nstatus\n");
  ASSERT_TRUE(script.Load(in, "t.kvs"));
  script.Prelude();
  script.Start();
  KVUI::PumpPending();
  ASSERT_FALSE(Frame()->IsWindow());
  // Nothing is reported yet: the call is still running, so its report waits for the loop's end.
  EXPECT_EQ(errors.str(), "");
  // The script started the call and gave the operation an observer.
  ASSERT_NE(serv->observer, nullptr);
  // Reports the unfinished call and each line after it, two failures in all.
  script.LoopEnded();
  EXPECT_EQ(errors.str(),
            "t.kvs:2: call ClashRule_listClashRules did not finish: the main window is closed\n"
            "t.kvs:3: the main window is closed\n");
  EXPECT_EQ(script.Failures(), 2);
  // The observer is set back to null, so a result arriving later is not taken.
  EXPECT_EQ(serv->observer, nullptr);
  EXPECT_NE(transcriptText.str().find("> call ClashRule_listClashRules\n"), std::string::npos);
  // No "call: " result line was echoed for the call.
  EXPECT_EQ(transcriptText.str().find("call: "), std::string::npos);
}

// Every message the main frame's map chain handles, every message below
// WM_USER + 0x200 and the frame's own, with garbage parameters, through the
// script: the ones whose parameters are read as pointers are refused when
// the script is checked, all others run without harm (under
// AddressSanitizer as well).
TEST_F(EventScriptTest, EveryMessageWithGarbageParametersIsRefusedOrHarmless) {
  // Derives from CMainFrame to reach its GetThisMessageMap. It walks the frame's map and each base
  // map through pfnGetBaseMap, taking each entry's nMessage up to the entry with a null pfn that
  // ends every table.
  struct FrameMap : CMainFrame {
    static std::set<UINT> Messages() {
      std::set<UINT> messages;
      for (const AFX_MSGMAP *map = GetThisMessageMap(); map;
           map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY *e = map->lpEntries; e->pfn; ++e) messages.insert(e->nMessage);
      return messages;
    }
  };
  std::set<UINT> messages = FrameMap::Messages();
  // Proof the walk found the frame's own entries; a broken walk would fail here instead of testing
  // only the low range.
  ASSERT_TRUE(messages.count(WM_COPYDATA) && messages.count(WM_KV_TRANSHOLE) && messages.count(WM_GETMINMAXINFO));
  // The set drops messages already taken from the map.
  for (UINT m = 0; m < WM_USER + 0x200; ++m) messages.insert(m);
  // Each pair is a wParam and an lParam: the all-ones value, -1, the sign bit alone, and large
  // mixed values.
  const char *const garbage[] = {"12345 12345", "0xFFFFFFFFFFFFFFFF -1",
                                 "0x8000000000000000 -9223372036854775808", "0xDEADBEEF 0x7FFFFFFFDEADBEEF"};
  const std::vector<unsigned> pointers = KVSHELL::PointerMessages();
  std::string text;
  int refused = 0;
  for (UINT m : messages)
    for (const char *params : garbage) {
      const std::string line = "message " + std::to_string(m) + " " + params;
      ScriptEvent event;
      std::string error;
      // Whether the message is in the list of messages that ParseEvent refuses.
      const bool isPointer = std::find(pointers.begin(), pointers.end(), m) != pointers.end();
      // Parsing must refuse exactly the listed messages and accept all others, with each of the
      // four parameter pairs.
      EXPECT_EQ(KVSHELL::ParseEvent(line, event, error), !isPointer) << line << ": " << error;
      if (isPointer) {
        ++refused;
        continue;
      }
      text += line + "\n";
    }
  // With four refusals for each listed message, this holds only if every entry of the list is
  // among the messages collected.
  EXPECT_EQ(refused, int(pointers.size() * std::size(garbage)));

  ASSERT_TRUE(Start());
  KVSHELL::CEventScript script(transcript, errors);
  std::istringstream in(text);
  // All accepted lines go into one script, so each one is run.
  ASSERT_TRUE(script.Load(in, "garbage.kvs")) << errors.str();
  script.Start();
  KVUI::PumpPending();
  EXPECT_EQ(script.Failures(), 0);
  EXPECT_EQ(errors.str(), "");
  EXPECT_NE(transcriptText.str().find("# end of script"), std::string::npos);
  // The window is still open after every message was sent with garbage parameters.
  ASSERT_TRUE(Frame()->IsWindow());
}

// Rows with good false stop after the error text; the others also check help, script, the
// program's arguments and the notes. A wrong hand-over is only a note: the program still starts.
// In the unknown-option error, every field after the first is shown as "***".
TEST(ProgramArgsTest, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool good;
    const char *error;
    bool help;
    const char *script;
    std::vector<std::string> appArgs;
    std::vector<std::string> notes;
  } const cases[] = {
      {{}, true, "", false, "", {}},
      {{"--help"}, true, "", true, "", {}},
      {{"--script", "a.kvs", "u$$p$$h$$e$$f"}, true, "", false, "a.kvs", {"u$$p$$h$$e$$f"}},
      {{"u$$p$$h"},
       true,
       "",
       false,
       "",
       {"u$$p$$h"},
       {"argument 1 is no hand-over: it has 3 fields where a hand-over has 5 joined by $$; the program starts "
        "without one"}},
      {{"--", "-u$$p$$h:80$$e$$f"}, true, "", false, "", {"-u$$p$$h:80$$e$$f"}},
      {{"--", "--help"}, true, "", false, "", {"--help"}, {"argument 2 is no hand-over: it has 1 field where a "
                                                             "hand-over has 5 joined by $$; the program starts "
                                                             "without one"}},
      {{"u$$p$$http://h/$$e$$f"},
       true,
       "",
       false,
       "",
       {"u$$p$$http://h/$$e$$f"},
       {"the hand-over's server (argument 1, field 3) is no server address (host[:port]): 'http://h/': a server "
        "address is written without http://"}},
      {{"--script", "a", "--script", "b"}, false, "--script is given twice"},
      {{"--script"}, false, "--script needs a file"},
      {{"--script", ""}, false, "--script needs a file"},
      {{"--verbose"}, false, "unknown option --verbose"},
      {{"-h"}, false, "unknown option -h"},
      {{"-u$$pw$$h$$e$$f"}, false, "unknown option -u$$***$$***$$***$$*** (a hand-over that starts with '-' goes after --)"},
      {{"a$$b$$c$$d$$e", "f$$g$$h$$i$$j"}, false, "one hand-over at most"},
  };
  for (const Case &c : cases) {
    std::string joined;
    for (const std::string &a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // argv[0] is the program name, so arguments are counted from 1 in the notes; "--help" after
    // "--" is "argument 2".
    std::vector<std::string> storage{"kestrova"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char *> argv;
    // &s[0] gives writable char pointers, as a real argv has; storage keeps them alive through the
    // call.
    for (std::string &s : storage) argv.push_back(&s[0]);
    KVSHELL::ProgramArgs args;
    std::string error;
    EXPECT_EQ(KVSHELL::ParseProgramArgs(int(argv.size()), argv.data(), args, error), c.good);
    EXPECT_EQ(error, c.error);
    // After a refusal, only the result and the error are compared.
    if (!c.good) continue;
    EXPECT_EQ(args.help, c.help);
    EXPECT_EQ(args.script, c.script);
    EXPECT_EQ(args.appArgs, c.appArgs);
    EXPECT_EQ(args.notes, c.notes);
  }
}

// A server address of a command line (a hand-over's, the walk-through's
// --server) is taken as the calls take it; one they cannot reach is
// refused before any call, with its reason where the form alone does not
// say it.
TEST(ServerArgTest, AddressesAreTakenOrRefusedWithTheirReason) {
  const std::string kNoAddress = "is no server address (host[:port]): '";
  const std::string kPlainHttp = "': this client speaks plain HTTP only, not ";
  const std::string kLinkLocal =
      "': a link-local IPv6 address cannot be reached without its network interface (a zone), which is not taken";
  const std::string kZone = "': an IPv6 zone (%...) is not taken, so a link-local address cannot be reached";
  struct Case {
    const char *arg;
    std::string said;  // empty: taken
  } const cases[] = {
      {"127.0.0.1:8080", ""},
      {"server", ""},
      {"Server.Example.:80", ""},
      {"[::1]:8080", ""},
      {"[2001:db8::1]", ""},
      {"[fec0::1]:1", ""},  // site-local, deprecated but routed
      {"169.254.1.1:80", ""},  // IPv4 link-local: the routing table finds its interface
      {"https://127.0.0.1:8443", kNoAddress + "https://127.0.0.1:8443" + kPlainHttp + "https://"},
      {"HTTPS://server", kNoAddress + "HTTPS://server" + kPlainHttp + "https://"},
      {"ftp://server:21", kNoAddress + "ftp://server:21" + kPlainHttp + "ftp://"},
      {"http://127.0.0.1:8080", kNoAddress + "http://127.0.0.1:8080': a server address is written without http://"},
      {"HTTP://server", kNoAddress + "HTTP://server': a server address is written without http://"},
      {"[fe80::1]", kNoAddress + "[fe80::1]" + kLinkLocal},
      {"[FE80::abcd]:8080", kNoAddress + "[FE80::abcd]:8080" + kLinkLocal},
      {"[febf::1]:1", kNoAddress + "[febf::1]:1" + kLinkLocal},
      {"[ff02::1]:1", kNoAddress + "[ff02::1]:1" + kLinkLocal},
      {"[fe80::1%lo]:8080", kNoAddress + "[fe80::1%lo]:8080" + kZone},
      {"[fe80::1%25eth0]", kNoAddress + "[fe80::1%25eth0]" + kZone},
      {"no host:1", kNoAddress + "no host:1'"},
      {"server:", kNoAddress + "server:'"},
      {"[::1]x", kNoAddress + "[::1]x'"},
      {"://server", kNoAddress + "://server'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arg);
    // ServerArgProblem returns an empty string for an address it takes.
    EXPECT_EQ(KVSHELL::ServerArgProblem(c.arg), c.said);
  }
}

// The password leaves argv's storage (what /proc/PID/cmdline shows), also
// when the argument is no hand-over or the command line is refused; argv
// then points to copies, which still carry it to the login command.
TEST_F(EventScriptTest, PasswordLeavesArgvAndReachesTheLogin) {
  struct Case {
    const char *option;  // an argument before, or null
    const char *arg;
    const char *left;  // argv's bytes afterwards, up to the first NUL
  } const cases[] = {
      {nullptr, "bob$$SECRETPW1$$127.0.0.1:1$$ev$$f", "bob$$$$127.0.0.1:1$$ev$$f"},
      {nullptr, "bob$$$$h$$ev$$f", "bob$$$$h$$ev$$f"},
      {nullptr, "bob$$SECRETPW1$$h", "bob"},  // no hand-over: all but the first field may be a password
      {nullptr, "bob$$SECRET$$PW1$$h$$ev$$f", "bob"},
      {"--", "-bob$$SECRETPW1$$h$$ev$$f", "-bob$$$$h$$ev$$f"},
      {"--bogus", "bob$$SECRETPW1$$h$$ev$$f", "bob$$$$h$$ev$$f"},  // refused
      // Fields as the hand-over splits them: at each "$$" from the end of the one before.
      {nullptr, "bob$$$SECRET$$h$$ev$$f", "bob$$$$h$$ev$$f"},
      {nullptr, "bob$$SECRET$$h$$ev$$", "bob$$$$h$$ev$$"},
      {nullptr, "$$$$$$$$", "$$$$$$$$"},
  };
  std::vector<std::string> handedOver;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arg);
    const std::string option = c.option ? c.option + std::string(1, '\0') : "";
    std::string storage = std::string("kestrova") + '\0' + option + c.arg + '\0';
    // "kestrova" and its NUL take 9 bytes, so the argument starts after them and after the option
    // with its NUL, if there is one.
    const size_t at = 9 + option.size();
    std::vector<char *> argv{&storage[0]};
    if (c.option) argv.push_back(&storage[9]);
    argv.push_back(&storage[at]);
    // Rewrites the argument in place in storage and points argv's entry at a copy.
    KVSHELL::HidePasswords(int(argv.size()), argv.data());
    EXPECT_STREQ(&storage[at], c.left);
    // The freed bytes are NUL: nothing of the password is left behind.
    EXPECT_EQ(storage.substr(at + std::strlen(c.left)), std::string(std::strlen(c.arg) - std::strlen(c.left) + 1, '\0'));
    EXPECT_STREQ(argv.back(), c.arg);
    // The entry no longer points into storage; the copy holds the whole argument, password
    // included.
    EXPECT_NE(argv.back(), &storage[at]);
    KVSHELL::ProgramArgs args;
    std::string error;
    const bool good = KVSHELL::ParseProgramArgs(int(argv.size()), argv.data(), args, error);
    // Only the "--bogus" row is refused; with no option, compare on the empty string is nonzero,
    // so the parse must succeed.
    EXPECT_EQ(good, option.compare(0, 7, "--bogus") != 0) << error;
    // Freed only after the parse; appArgs holds its own std::string copies, which are compared
    // below.
    std::free(argv.back());  // the program keeps its copies for its life
    if (!good) continue;
    ASSERT_EQ(args.appArgs, std::vector<std::string>{c.arg});
    // Keeps the first row's argument, whose password is SECRETPW1, for the start below.
    if (handedOver.empty()) handedOver = args.appArgs;
  }
  // Starts the program with that argument as a wide string. The one login text must carry the
  // password that left argv's storage.
  ASSERT_TRUE(Start({WRENCH::UTF8ToUnicode(handedOver[0])}));
  ASSERT_EQ(g_loginTexts.size(), 1u);
  EXPECT_NE(g_loginTexts[0].find("\"Password\":\"SECRETPW1\""), std::string::npos) << g_loginTexts[0];
}

}  // namespace
}  // namespace kv::test
