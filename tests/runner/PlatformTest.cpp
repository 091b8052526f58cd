// The platform stand-ins the runner calls: text conversion, the log and
// the session provider.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "keel/web/WebSession.h"
#include "wrench/LogMsg.h"
#include "wrench/TextConvert.h"

// Tries for a lock without waiting (LOCK_NB) that found it taken, counted
// while gCountTries is set: the log's waits for its turn, by their work.
std::atomic<bool> gCountTries{false};
std::atomic<int> gTakenTries{0};

extern "C" int flock(int fd, int operation) {
  static const auto real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
  const int result = real(fd, operation);
  if (result != 0 && errno == EWOULDBLOCK && (operation & LOCK_NB) && gCountTries) ++gTakenTries;
  return result;
}

namespace {

TEST(TextConvert, Utf8ToWideAndBack) {
  struct Case {
    const char *name;
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"empty", "", L""},
      {"ascii", "http://host:8080/RUVU", L"http://host:8080/RUVU"},
      {"chinese", "网络错误", L"网络错误"},
      {"mixed with zero", std::string("a\0中", 5), std::wstring(L"a\0中", 3)},
      {"beyond BMP", "\xF0\x9F\x98\x80", L"\U0001F600"},
      {"all widths", "a\xC3\xA9中\xF0\x9F\x98\x80z", L"a\u00E9中\U0001F600z"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WRENCH::ConvertUtf8ToGBK(c.utf8), c.wide);
    EXPECT_EQ(WRENCH::ConvertGBKToUtf8(c.wide), c.utf8);
  }
}

TEST(TextConvert, InvalidInputBecomesReplacementAndKeepsNeighbours) {
  struct Case {
    const char *name;
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"stray continuation", "a\x80z", L"a\xFFFDz"},
      {"invalid lead byte", "中\xFF文", L"中\xFFFD文"},
      {"cut at the end", "ab\xE4\xB8", L"ab\xFFFD\xFFFD"},
      {"encoded surrogate", "x\xED\xA0\x80y", L"x\xFFFD\xFFFD\xFFFDy"},
      {"overlong", "a\xC0\xAFz", L"a\xFFFD\xFFFDz"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WRENCH::ConvertUtf8ToGBK(c.utf8), c.wide);
  }
  std::wstring badWide = L"a";
  badWide += static_cast<wchar_t>(0xD800);
  badWide += L"中";
  badWide += static_cast<wchar_t>(0x110000);
  EXPECT_EQ(WRENCH::ConvertGBKToUtf8(badWide), "a\xEF\xBF\xBD中\xEF\xBF\xBD");
}

// A path's bytes survive the trip through wide text, whatever they are.
TEST(TextConvert, PathBytesSurviveWideText) {
  struct Case {
    const char *name;
    std::string bytes;
    std::wstring wide;
  } cases[] = {
      {"UTF-8", "/opt/网络/é", L"/opt/网络/é"},
      {"Latin-1 byte", "/r\xff/x", L"/r\xDCFF/x"},
      {"cut character", "a\xE4\xB8", L"a\xDCE4\xDCB8"},
      {"encoded surrogate", "\xED\xA0\x80", L"\xDCED\xDCA0\xDC80"},
      {"overlong", "\xC0\xAF", L"\xDCC0\xDCAF"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WRENCH::PathToWide(c.bytes), c.wide);
    EXPECT_EQ(WRENCH::WideToPath(c.wide), c.bytes);
  }
}

// The UTF-8 decoder against iconv's own (reached through the code page
// alias "UTF8"): every sequence of up to four bytes drawn from the bytes at
// the edges of each UTF-8 range, alone and after an ASCII run long enough
// for the word-at-a-time scan.
TEST(TextConvert, Utf8DecoderAgreesWithIconv) {
  const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  const size_t n = sizeof edges;
  WRENCH::SetAnsiCodePage("UTF8");
  size_t mismatches = 0;
  for (const std::string prefix : {"", "0123456789"}) {
    for (size_t length = 1; length <= 4; ++length) {
      size_t count = 1;
      for (size_t k = 0; k < length; ++k) count *= n;
      for (size_t index = 0; index < count; ++index) {
        std::string text = prefix;
        for (size_t k = 0, rest = index; k < length; ++k, rest /= n) text += static_cast<char>(edges[rest % n]);
        if (WRENCH::ConvertUtf8ToGBK(text) != WRENCH::AnsiToUnicode(text) && ++mismatches <= 5)
          ADD_FAILURE() << "bytes differ for length " << length << ", index " << index;
      }
    }
  }
  // Longer texts of the same bytes, mostly well-formed characters.
  std::mt19937 random(24);
  const char *pieces[] = {"a", "é", "中", "😀", "\xF4\x8F\xBF\xBF", "0123456789"};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int k = random() % 40; k > 0; --k)
      text += random() % 8 ? std::string(pieces[random() % 6]) : std::string(1, static_cast<char>(edges[random() % n]));
    if (WRENCH::ConvertUtf8ToGBK(text) != WRENCH::AnsiToUnicode(text) && ++mismatches <= 5)
      ADD_FAILURE() << "long text differs in round " << round;
  }
  WRENCH::SetAnsiCodePage("");
  EXPECT_EQ(mismatches, 0u);
}

TEST(TextConvert, AnsiCodePage) {
  EXPECT_EQ(WRENCH::GetAnsiCodePage(), "UTF-8");
  EXPECT_EQ(WRENCH::UnicodeToAnsi(L"服务"), "服务");
  WRENCH::SetAnsiCodePage("GBK");
  EXPECT_EQ(WRENCH::UnicodeToAnsi(L"中"), "\xD6\xD0");
  EXPECT_EQ(WRENCH::AnsiToUnicode("\xD6\xD0"), L"中");
  // GBK has no U+FFFD; an unmappable character becomes '?'.
  EXPECT_EQ(WRENCH::UnicodeToAnsi(L"a\U0001F600b"), "a?b");
  WRENCH::SetAnsiCodePage("");
  EXPECT_EQ(WRENCH::GetAnsiCodePage(), "UTF-8");
}

std::vector<std::string> ReadLines(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LogMsg, WritesUtf8LinesWithLevelUnderTheInstallRoot) {
  std::string root = ::testing::TempDir() + "kv_log_root";
  std::remove((root + "/log/log.log").c_str());
  WRENCH::CLogMsg::SetInstallRoot(root);
  EXPECT_EQ(WRENCH::CLogMsg::GetLogPath(), root + "/log/log.log");

  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([] {
      for (int i = 0; i < 50; ++i) WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, L"并发");
    });
  for (std::thread &w : writers) w.join();
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_INFO, L"--------------------网络错误--------------------");

  std::vector<std::string> lines = ReadLines(root + "/log/log.log");
  ASSERT_EQ(lines.size(), 201u);
  for (size_t i = 0; i < 200; ++i) ASSERT_NE(lines[i].find(" [6] 并发"), std::string::npos) << lines[i];
  EXPECT_NE(lines.back().find(" [4] --------------------网络错误--------------------"), std::string::npos);
}

// Trace entries are collected: they reach the file on their own shortly,
// at once with a more severe entry, and never twice when the process forks.
TEST(LogMsg, TraceEntriesReachTheFileOnceWithoutBeingFlushed) {
  std::string root = ::testing::TempDir() + "kv_log_trace_root";
  std::string path = root + "/log/log.log";
  std::remove(path.c_str());
  WRENCH::CLogMsg::SetInstallRoot(root);

  WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, L"alone");
  for (int i = 0; i < 3000 && ReadLines(path).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(ReadLines(path).size(), 1u) << "a trace entry with nothing after it is written by itself";

  WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, L"before fork");
  pid_t child = fork();
  if (child == 0) {
    WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, L"child");
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"after fork");
  std::vector<std::string> lines = ReadLines(path);
  std::vector<std::string> texts;
  for (const std::string &line : lines) texts.push_back(line.substr(line.find(" [") + 5));
  // The child writes its own entry; the parent's may come before or after.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"after fork", "alone", "before fork", "child"}));
}

// Whatever a text holds, its entry is one line that shows every character
// and reads back as the text was: a backslash is doubled, so that a text
// "x\ny" is told from a line break; format characters that reorder or
// hide text are escaped as in the transcript; quotes are kept.
TEST(LogMsg, AnEntryIsOneLine) {
  const size_t max = WRENCH::CLogMsg::kMaxLoggedChars;
  struct Case {
    const char *name;
    std::wstring text;
    std::string written;
  } cases[] = {
      {"plain", L"FaultMessage = 备注", "FaultMessage = 备注"},
      {"forged entry", L"x\r\n2026-01-01 00:00:00.000 [4] FAKE LINE", "x\\r\\n2026-01-01 00:00:00.000 [4] FAKE LINE"},
      {"terminal escape", L"\x1b[2J\x1b]0;title\x07red", "\\x1b[2J\\x1b]0;title\\x07red"},
      {"tab, DEL, C1, separators", L"a\tb\x7f\x85\x9b\u2028\u2029c", "a\\tb\\x7f\\u0085\\u009b\\u2028\\u2029c"},
      {"vertical tab, form feed, backspace", L"\v\f\b", "\\x0b\\x0c\\x08"},
      {"backslash before n", L"x\\ny", "x\\\\ny"},
      {"backslash and line break", L"x\\\ny\\", "x\\\\\\ny\\\\"},
      {"quotes kept", L"manager \"a\" b", "manager \"a\" b"},
      {"bidirectional controls", L"abc\u202Efed\u2066g\u2069", "abc\\u202efed\\u2066g\\u2069"},
      {"zero width, soft hyphen, BOM", L"a\u200Bb\u00ADc\uFEFF", "a\\u200bb\\u00adc\\ufeff"},
      {"tags", L"ok\U000E0041\U000E007F", "ok\\U000e0041\\U000e007f"},
      {"no code points", std::wstring(L"a") + wchar_t(0xD800) + wchar_t(0x110000) + L"\uFFFD",
       "a\\ud800\\ufffd\xEF\xBF\xBD"},
      {"exactly the limit", std::wstring(max, L'a'), std::string(max, 'a')},
      {"exactly the limit, escaped", std::wstring(max - 1, L'a') + L"\\", std::string(max - 1, 'a') + "\\\\"},
      {"10 MB", std::wstring(10 * 1024 * 1024, L'b'),
       std::string(max, 'b') + "\\... (cut: 10485760 characters)"},
      {"cut before a line break", std::wstring(max, L'c') + L"\nFAKE", std::string(max, 'c') + "\\... (cut: " +
                                                                           std::to_string(max + 5) + " characters)"},
      {"a text that looks cut", L"x... (cut: 9 characters)", "x... (cut: 9 characters)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string root = ::testing::TempDir() + "kv_log_line_root";
    std::remove((root + "/log/log.log").c_str());
    WRENCH::CLogMsg::SetInstallRoot(root);
    WRENCH::CLogMsg::LogMsg(WRENCH::LV_INFO, c.text.c_str());
    std::vector<std::string> lines = ReadLines(root + "/log/log.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_search(lines[0], std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[4\] )")))
        << lines[0];
    size_t at = lines[0].find(" [4] ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(lines[0].substr(at + 5), c.written);
  }
}

// A log that cannot be used is named on standard error once and never
// waited for: each case runs in a child process, which an alarm ends if
// the log holds it.
TEST(LogMsg, ALogThatCannotBeUsedIsSaidOnceAndNeverWaitedFor) {
  const std::string root = ::testing::TempDir() + "kv_log_unusable_" + std::to_string(getpid());
  const std::string path = root + "/log/log.log";
  const std::string elsewhere = root + "/elsewhere.log";
  struct Case {
    const char *name;
    std::function<void()> make;  // puts something at `path`
    bool reader;                 // a reader holds the FIFO open
    bool full;                   // the child may write no byte (a file-size limit)
    const char *said;
  } cases[] = {
      {"FIFO without a reader", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false, false,
       " cannot be opened: not a regular file; nothing is logged"},
      {"FIFO with a reader", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, true, false,
       " cannot be opened: not a regular file; nothing is logged"},
      {"full disk", [] {}, false, true, " cannot be written: File too large; entries are lost"},
      {"link to a device", [&] { std::filesystem::create_symlink("/dev/full", path); }, false, false,
       " cannot be opened: a symbolic link, which is not followed; nothing is logged"},
      {"link to no file", [&] { std::filesystem::create_symlink(elsewhere, path); }, false, false,
       " cannot be opened: a symbolic link, which is not followed; nothing is logged"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/log");
    c.make();
    const int reader = c.reader ? open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    // Standard error is a pipe: a file-size limit holds for files alone.
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    pid_t child = fork();
    if (child == 0) {
      alarm(30);
      dup2(err[1], 2);
      if (c.full) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
      }
      WRENCH::CLogMsg::SetInstallRoot(root);
      WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"first");
      WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"second");
      WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, L"third");
      WRENCH::CLogMsg::Flush();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child was ended by signal " << WTERMSIG(status);
    close(err[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(err[0]);
    const std::string line = "the log " + path + c.said;
    EXPECT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line), said.rfind(line)) << said;
    if (reader >= 0) {
      char buffer[64];
      EXPECT_LE(read(reader, buffer, sizeof buffer), 0) << "an entry went into the FIFO";
      close(reader);
    }
    EXPECT_FALSE(std::filesystem::exists(elsewhere)) << "the log was made where a link points";
  }
  std::filesystem::remove_all(root);
}

// An installation root of the test's own for the log, the earlier one
// given back after.
struct LogRoot {
  explicit LogRoot(const char *name)
      : path(::testing::TempDir() + name + std::to_string(getpid())),
        log(path + "/log/log.log"),
        before(WRENCH::CLogMsg::GetInstallRoot()) {
    std::filesystem::remove_all(path);
    WRENCH::CLogMsg::SetInstallRoot(path);
  }
  ~LogRoot() {
    WRENCH::CLogMsg::SetInstallRoot(before);
    std::filesystem::remove_all(path);
  }
  const std::string path, log, before;
};

// Two processes appending to one log: each line arrives whole, whatever
// size the batches of collected trace entries reach, and an entry whose
// write a file-size limit cuts (as a full disk does) leaves no line for
// the other process's next entry to join.
TEST(LogMsg, ProcessesSharingTheLogNeverSplitALine) {
  const LogRoot root("kv_log_shared_");
  const std::string &log = root.log;
  const int kLines = 20000;
  const size_t kCut = 20;  // bytes of the cut entry that reach the file
  // Lines of many lengths, so that a batch seldom ends at a round size.
  auto writeLines = [&](const wchar_t *who, int from, int to) {
    for (int i = from; i < to; ++i)
      WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE,
                              (std::wstring(who) + L" " + std::to_wstring(i) + L" " + std::wstring(i % 97, L'x')).c_str());
    WRENCH::CLogMsg::Flush();
  };
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t child = fork();
  if (child == 0) {
    writeLines(L"child", 0, kLines);
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(1);
    // The log may grow by kCut bytes more: the next entry is cut there.
    signal(SIGXFSZ, SIG_IGN);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    struct stat st {};
    if (stat(log.c_str(), &st) != 0) _exit(1);
    const rlimit limit{static_cast<rlim_t>(st.st_size) + kCut, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(1);
    WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"child cut here");
    _exit(0);
  }
  writeLines(L"parent", 0, kLines / 2);
  ASSERT_EQ(write(go[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  writeLines(L"parent", kLines / 2, kLines);
  close(go[0]);
  close(go[1]);

  const std::regex shape(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[6\] (parent|child) (\d+) (x*)$)");
  std::map<std::string, int> counts;
  std::vector<std::string> broken;
  for (const std::string &line : ReadLines(log)) {
    std::smatch m;
    if (std::regex_match(line, m, shape) && m[3].length() == std::stoi(m[2]) % 97)
      ++counts[m[1]];
    else
      broken.push_back(line);
  }
  // The cut entry alone, on a line of its own.
  ASSERT_EQ(broken.size(), 1u) << broken[0] << "\n" << broken[1];
  EXPECT_EQ(broken[0].size(), kCut) << broken[0];
  EXPECT_TRUE(std::regex_match(broken[0], std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.$)"))) << broken[0];
  EXPECT_EQ(counts["parent"], kLines);
  EXPECT_EQ(counts["child"], kLines);
}

// Another process that holds the log's lock and never lets go (one
// stopped while it writes) holds no entry back: the entry goes out whole
// after a short wait.
TEST(LogMsg, ALockHeldForEverHoldsNoEntryBack) {
  const LogRoot root("kv_log_held_");
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"first");
  WRENCH::CLogMsg::Flush();
  const int holder = open(root.log.c_str(), O_RDONLY | O_CLOEXEC);  // a lock of its own
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"second");
  WRENCH::CLogMsg::Flush();
  const std::vector<std::string> lines = ReadLines(root.log);
  close(holder);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find(" second"), std::string::npos) << lines[1];
}

// A process that holds the log's turn and is stopped: the first entry
// waits for it a bounded while, later entries try once and write without
// waiting, each line whole; once the holder has let go and a try took the
// turn, a new holder is waited for again.
TEST(LogMsg, AStoppedHolderIsWaitedForOnceUntilItLetsGo) {
  const LogRoot root("kv_log_stopped_");
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"first");
  WRENCH::CLogMsg::Flush();
  // A child that takes the turn and stops; killed, it lets go.
  auto stoppedHolder = [&] {
    int ready[2];
    if (pipe(ready) != 0) return pid_t(-1);
    const pid_t child = fork();
    if (child == 0) {
      const int fd = open(root.log.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      raise(SIGSTOP);
      _exit(0);
    }
    char byte;
    const bool held = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    return held ? child : pid_t(-1);
  };
  auto release = [](pid_t child) {
    kill(child, SIGKILL);
    int status = 0;
    return waitpid(child, &status, 0) == child;
  };
  auto triesFor = [](int entries, const wchar_t *text) {
    gTakenTries = 0;
    gCountTries = true;
    for (int i = 0; i < entries; ++i) WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, text);
    gCountTries = false;
    return gTakenTries.load();
  };
  const int kEntries = 50;
  pid_t holder = stoppedHolder();
  ASSERT_GT(holder, 0);
  const int firstWait = triesFor(1, L"waits");
  const int later = triesFor(kEntries, L"goes on");
  ASSERT_TRUE(release(holder));
  const int afterRelease = triesFor(1, L"takes the turn");
  holder = stoppedHolder();
  ASSERT_GT(holder, 0);
  const int nextWait = triesFor(1, L"waits again");
  ASSERT_TRUE(release(holder));

  EXPECT_GT(firstWait, 1) << "the first entry tries again before it writes";
  EXPECT_LE(later, kEntries) << "later entries waited again: " << later << " tries, " << firstWait << " per wait";
  EXPECT_EQ(afterRelease, 0);
  EXPECT_EQ(nextWait, firstWait) << "a new holder is waited for as the first was";
  const std::vector<std::string> lines = ReadLines(root.log);
  ASSERT_EQ(lines.size(), size_t(kEntries + 4));
  const std::regex shape(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[2\] (first|waits|goes on|takes the turn|waits again)$)");
  for (const std::string &line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
}

TEST(WebSession, OneStorePerAddressWithItsOwnValuesAndLock) {
  KEEL::WEB::CWebSession session(L"127.0.0.1:8080");
  EXPECT_EQ(session.GetDefaultServAddr(), L"127.0.0.1:8080");
  EXPECT_EQ(session.GetRoute(), "");
  session.SetRoute("r1");
  EXPECT_EQ(session.GetRoute(), "r1");

  KEEL::WEB::IWebCookieStore *a = session.GetCookieStore(L"a:1");
  KEEL::WEB::IWebCookieStore *b = session.GetCookieStore(L"b:1");
  EXPECT_EQ(session.GetCookieStore(L"a:1"), a);
  EXPECT_NE(a, b);
  EXPECT_NE(a->GetLock(), b->GetLock());
  EXPECT_EQ(a->GetValue("JSESSIONID"), "");
  EXPECT_FALSE(a->IsDirty());

  a->SetValue("VALUE", "abc");
  EXPECT_TRUE(a->IsDirty());
  EXPECT_EQ(a->GetValue("VALUE"), "abc");
  EXPECT_EQ(b->GetValue("VALUE"), "");
  a->Commit();
  EXPECT_FALSE(a->IsDirty());
  a->SetValid(true);
  EXPECT_TRUE(a->IsValid());
}

// The first holder is alone; once a session cookie was taken, holders
// share until the store is marked not valid and stays so (a redirect that
// set a new session cookie marks it valid again); then the next one is
// alone, and a holder alone that ends with the session cookie still in the
// store (a redirect's next hop) lets them share again, unless it marked
// the store not valid itself.
TEST(WebSession, FirstRunHoldsTheLockAloneThenRunsShareIt) {
  KEEL::WEB::CWebSession session;
  KEEL::WEB::IWebCookieStore *store = session.GetCookieStore(L"a:1");
  boost::shared_ptr<KEEL::WEB::IWebServLock> lock = store->GetLock();

  // Whether another thread gets the lock while this one holds it.
  auto othersGetIn = [&](int waitMs) {
    std::atomic<bool> in{false};
    std::thread other([&] {
      lock->Lock();
      in = true;
      lock->Unlock();
    });
    for (int i = 0; i < waitMs && !in; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool result = in;
    lock->Unlock();
    other.join();
    return result;
  };

  lock->Lock();
  store->SetValue("VALUE", "s1");
  store->SetValid(true);
  EXPECT_FALSE(othersGetIn(50));
  lock->Lock();
  EXPECT_TRUE(othersGetIn(5000));
  store->SetValid(false);
  lock->Lock();
  EXPECT_FALSE(othersGetIn(50));
  lock->Lock();
  EXPECT_TRUE(othersGetIn(5000));
  // A redirect that sets a new session cookie (marked not valid, then the
  // new cookie written and marked valid) leaves the session made.
  lock->Lock();
  store->SetValid(false);
  store->SetValue("VALUE", "s2");
  store->SetValid(true);
  lock->Unlock();
  lock->Lock();
  EXPECT_TRUE(othersGetIn(5000));
  // A holder alone whose own reply marks the store not valid (another
  // redirect) leaves the next one alone too.
  store->SetValid(false);
  lock->Lock();
  store->SetValid(false);
  lock->Unlock();
  lock->Lock();
  EXPECT_FALSE(othersGetIn(50));

  // A holder may write what it read while no other holder wrote since.
  lock->Lock();
  EXPECT_TRUE(lock->CanUpdate());
  lock->Unlock();
}

// 8 runs wait while the first holds the lock alone; once it took a session
// cookie and ended, they all hold the lock at once.
TEST(WebSession, RunsThatWaitedForTheFirstGoTogetherOnceItMadeTheSession) {
  constexpr int kWaiting = 8;
  KEEL::WEB::CWebSession session;
  KEEL::WEB::IWebCookieStore *store = session.GetCookieStore(L"a:1");
  boost::shared_ptr<KEEL::WEB::IWebServLock> lock = store->GetLock();
  lock->Lock();
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::atomic<bool> gaveUp{false};
  std::vector<std::thread> runs;
  for (int i = 0; i < kWaiting; ++i)
    runs.emplace_back([&] {
      const auto start = std::chrono::steady_clock::now();
      if (!lock->LockUntil(start + std::chrono::seconds(20))) return;
      const int now = ++inside;
      int seen = most;
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      // Each stays until all are in, or one gave up waiting for them.
      while (inside < kWaiting && !gaveUp) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) gaveUp = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      lock->Unlock();
    });
  // Time for the runs to start waiting (were one late, it would find the
  // session made anyway).
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  store->SetValue("VALUE", "s1");
  store->SetValid(true);
  lock->Unlock();
  for (std::thread &run : runs) run.join();
  EXPECT_EQ(most, kWaiting);
  EXPECT_FALSE(gaveUp);
}

// A session is made by the run that takes its cookie, not by the first run
// that ends: after a first run that took none, 8 runs at once make one
// session, by the one that holds the lock alone; the others go with it.
TEST(WebSession, UntilASessionCookieIsTakenTheNextRunHoldsTheLockAlone) {
  constexpr int kRuns = 8;
  KEEL::WEB::CWebSession session;
  KEEL::WEB::IWebCookieStore *store = session.GetCookieStore(L"a:1");
  boost::shared_ptr<KEEL::WEB::IWebServLock> lock = store->GetLock();
  // The first run's reply set no session cookie.
  lock->Lock();
  lock->Unlock();

  std::atomic<int> withoutSession{0};
  std::atomic<int> sessions{0};
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i)
    runs.emplace_back([&] {
      lock->Lock();
      if (store->GetValue("VALUE").empty()) {
        ++withoutSession;
        // The server makes a session for a request without one.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (lock->CanUpdate()) {
          store->SetValue("VALUE", "s" + std::to_string(++sessions));
          store->SetValid(true);
        }
      }
      lock->Unlock();
    });
  for (std::thread &run : runs) run.join();
  EXPECT_EQ(withoutSession, 1);
  EXPECT_EQ(sessions, 1);
  EXPECT_EQ(store->GetValue("VALUE"), "s1");
}

}  // namespace
