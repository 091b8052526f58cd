// Saves of one configuration file beside each other: from threads and
// processes at once, watched by another user, killed at each step, with
// something planted where the temporary file goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wrench/ConfigFile.h"
#include "wrench/FileReplace.h"
#include "wrench/TextConvert.h"
#include "wrench/XMLConfig.h"

namespace {

namespace fs = std::filesystem;

class ConfigSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("kv_config_save_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "OpenTip.xml";
    path_ = WRENCH::PathToWide(file_.string());
  }
  void TearDown() override {
    WRENCH::SetReplaceHooks(nullptr, nullptr);
    fs::remove_all(dir_);
  }
  std::string Read(const fs::path &file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t Entries() { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }

  fs::path dir_;
  fs::path file_;
  std::wstring path_;
};

int WaitFor(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Saves of one file from 16 processes and 8 threads at once, each its own
// key, lose none; a reader beside them finds a whole document each time.
TEST_F(ConfigSaveTest, SavesAtOnceFromThreadsAndProcessesLoseNone) {
  constexpr int kProcesses = 16, kThreads = 8, kRounds = 50;
  std::ofstream(file_) << "<?xml version=\"1.0\"?>\n<!-- shared -->\n<KvConfig>\n</KvConfig>\n";
  // Each saver checks, before each save, that its last one is there: only
  // it writes its key.
  auto save = [this](const std::wstring &key) {
    int lost = 0;
    WRENCH::CXMLConfig config(path_);
    for (int round = 1; round <= kRounds; ++round) {
      if (config.GetXmlInt(key) != round - 1) ++lost;
      if (!config.WriteXmlInt(round, key)) ++lost;
    }
    return lost;
  };
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      close(go[1]);
      char c;
      if (read(go[0], &c, 1) != 0) _exit(100);
      _exit(std::min(save(L"/KvConfig/P" + std::to_wstring(i)), 99));
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  close(go[0]);
  std::atomic<bool> done{false};
  std::atomic<int> broken{0};
  std::thread reader([&] {
    while (!done) {
      const int fd = open(file_.c_str(), O_RDONLY);
      std::string bytes, why;
      std::wstring reason;
      pugi::xml_document doc;
      WRENCH::ConfigText text;
      if (fd < 0 || !WRENCH::ReadConfigBytes(fd, bytes, reason) ||
          !WRENCH::ParseConfigXml(bytes, doc, pugi::parse_default, text, reason))
        ++broken;
      if (fd >= 0) close(fd);
    }
  });
  std::vector<int> lost(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] { lost[i] = save(L"/KvConfig/T" + std::to_wstring(i)); });
  close(go[1]);
  for (std::thread &t : threads) t.join();
  for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(WaitFor(children[i]), 0) << "saves lost by process " << i;
  done = true;
  reader.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(lost[i], 0) << "saves lost by thread " << i;
  EXPECT_EQ(broken, 0) << "a reader found no whole document";
  WRENCH::CXMLConfig config(path_);
  for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(config.GetXmlInt(L"/KvConfig/P" + std::to_wstring(i)), kRounds);
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(config.GetXmlInt(L"/KvConfig/T" + std::to_wstring(i)), kRounds);
  EXPECT_NE(Read(file_).find("<!-- shared -->"), std::string::npos);
  EXPECT_EQ(Entries(), 1u) << "a temporary file is left";
}

// A save that cannot have its turn within the bound fails and says so;
// reading takes no turn.
TEST_F(ConfigSaveTest, ASaveThatCannotHaveItsTurnFailsAndSaysSo) {
  std::ofstream(file_) << "<KvConfig><OpenTip>1</OpenTip></KvConfig>";
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  int release[2];
  ASSERT_EQ(pipe(release), 0);
  // Another process holds the turn of the directory.
  const pid_t holder = fork();
  if (holder == 0) {
    close(held[0]);
    close(release[1]);
    const int dir = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0 || flock(dir, LOCK_EX) != 0) _exit(1);
    close(held[1]);
    char c;
    _exit(read(release[0], &c, 1) == 0 ? 0 : 2);
  }
  close(held[1]);
  close(release[0]);
  char c;
  ASSERT_EQ(read(held[0], &c, 1), 0);
  EXPECT_EQ(WRENCH::CXMLConfig(path_).GetXmlInt(L"/KvConfig/OpenTip"), 1);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WRENCH::CXMLConfig(path_).WriteXmlInt(0, L"/KvConfig/OpenTip"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  close(release[1]);
  close(held[0]);
  EXPECT_EQ(WaitFor(holder), 0);
  EXPECT_NE(said.find(file_.string() + " cannot be saved: it waited " + std::to_string(WRENCH::kSaveTurnSeconds) +
                      " s for its turn, which another save of a file in " + dir_.string() +
                      " held; it is left as it was"),
            std::string::npos)
      << said;
  EXPECT_EQ(Read(file_), "<KvConfig><OpenTip>1</OpenTip></KvConfig>");
  EXPECT_TRUE(WRENCH::CXMLConfig(path_).WriteXmlInt(0, L"/KvConfig/OpenTip"));
}

// The saver held at its turn, in this process only.
std::mutex g_heldMutex;
std::condition_variable g_heldChange;
pid_t g_holdIn = 0;
bool g_holding = false, g_released = false;

void HoldAtTurn(const char *step) {
  if (getpid() != g_holdIn || std::strcmp(step, "turn") != 0) return;
  std::unique_lock<std::mutex> lock(g_heldMutex);
  g_holding = true;
  g_heldChange.notify_all();
  g_heldChange.wait_for(lock, std::chrono::seconds(60), [] { return g_released; });
}

// A child forked while a thread holds the save turn (and does not exec)
// holds nothing: another process saves once the thread is done, and so
// does the child.
TEST_F(ConfigSaveTest, AChildForkedWhileATurnIsHeldHoldsNothing) {
  std::ofstream(file_) << "<KvConfig></KvConfig>";
  // Each waits for a byte, saves its key and says how it went.
  auto saver = [this](int go, const wchar_t *key) {
    const pid_t child = fork();
    if (child == 0) {
      char c;
      _exit(read(go, &c, 1) == 1 && WRENCH::CXMLConfig(path_).WriteXmlInt(1, key) ? 0 : 1);
    }
    return child;
  };
  int otherGo[2], childGo[2];
  ASSERT_EQ(pipe(otherGo), 0);
  ASSERT_EQ(pipe(childGo), 0);
  const pid_t other = saver(otherGo[0], L"/KvConfig/Other");
  ASSERT_GT(other, 0);
  g_holdIn = getpid();
  g_holding = g_released = false;
  WRENCH::SetReplaceHooks(nullptr, HoldAtTurn);
  bool heldSaved = false;
  std::thread holder([&] { heldSaved = WRENCH::CXMLConfig(path_).WriteXmlInt(1, L"/KvConfig/Held"); });
  {
    std::unique_lock<std::mutex> lock(g_heldMutex);
    g_heldChange.wait_for(lock, std::chrono::seconds(60), [] { return g_holding; });
  }
  const pid_t child = saver(childGo[0], L"/KvConfig/Child");
  {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    g_released = true;
  }
  g_heldChange.notify_all();
  holder.join();
  EXPECT_TRUE(heldSaved);
  ASSERT_GT(child, 0);
  // The other process saves while the child lives, then the child saves.
  EXPECT_EQ(write(otherGo[1], "x", 1), 1);
  EXPECT_EQ(WaitFor(other), 0) << "another process's save failed";
  EXPECT_EQ(write(childGo[1], "x", 1), 1);
  EXPECT_EQ(WaitFor(child), 0) << "the child's save failed";
  for (int fd : {otherGo[0], otherGo[1], childGo[0], childGo[1]}) close(fd);
  WRENCH::CXMLConfig config(path_);
  for (const wchar_t *key : {L"/KvConfig/Held", L"/KvConfig/Other", L"/KvConfig/Child"})
    EXPECT_EQ(config.GetXmlInt(key), 1) << WRENCH::ConvertGBKToUtf8(key);
}

// Another user watching the directory never opens the temporary file of a
// file only its owner may read.
TEST_F(ConfigSaveTest, AnotherUserNeverReadsThePrivateFilesTemporary) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser watches as another user";
  constexpr int kSaves = 300;
  std::ofstream(file_) << "<KvConfig><OpenTip>1</OpenTip></KvConfig>";
  ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  int ready[2], stop[2], result[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  ASSERT_EQ(pipe(result), 0);
  const pid_t watcher = fork();
  if (watcher == 0) {
    close(ready[0]);
    close(stop[1]);
    close(result[0]);
    if (setresgid(1000, 1000, 1000) != 0 || setresuid(1000, 1000, 1000) != 0) _exit(2);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, dir_.c_str(), IN_CREATE) < 0) _exit(3);
    close(ready[1]);
    int opened = 0;
    alignas(inotify_event) char buffer[65536];
    for (int turn = 0; turn < 1000000; ++turn) {
      pollfd fds[] = {{watch, POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (poll(fds, 2, 1000) < 0) break;
      const ssize_t n = read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        const int fd = event->len ? open((dir_ / event->name).c_str(), O_RDONLY | O_NONBLOCK) : -1;
        if (fd >= 0 && (dir_ / event->name) != file_) ++opened;
        if (fd >= 0) close(fd);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      if (n <= 0 && (fds[1].revents & (POLLIN | POLLHUP))) break;
    }
    _exit(write(result[1], &opened, sizeof opened) == sizeof opened ? 0 : 4);
  }
  close(ready[1]);
  close(stop[0]);
  close(result[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 0);
  WRENCH::CXMLConfig config(path_);
  for (int i = 0; i < kSaves; ++i) ASSERT_TRUE(config.WriteXmlInt(i % 2, L"/KvConfig/OpenTip"));
  close(stop[1]);
  int opened = -1;
  EXPECT_EQ(read(result[0], &opened, sizeof opened), static_cast<ssize_t>(sizeof opened));
  EXPECT_EQ(WaitFor(watcher), 0);
  EXPECT_EQ(opened, 0) << "temporary files of " << kSaves << " saves opened by another user";
  struct stat st {};
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// On a full disk a save fails, says so, and leaves the file as it was and
// no temporary file.
TEST_F(ConfigSaveTest, ASaveOnAFullDiskFailsAndLeavesTheFile) {
  const fs::path disk = dir_ / "disk";
  fs::create_directories(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "no small file system can be mounted: " << std::strerror(errno);
  struct Unmount {
    const fs::path &at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  // The new file cannot stand beside the old one.
  const std::string text = "<KvConfig><!--" + std::string(40000, 'x') + "--><OpenTip>1</OpenTip></KvConfig>";
  const fs::path file = disk / "OpenTip.xml";
  std::ofstream(file) << text;
  const std::wstring path = WRENCH::PathToWide(file.string());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(WRENCH::CXMLConfig(path).WriteXmlInt(0, L"/KvConfig/OpenTip"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(file.string() + " cannot be saved: cannot be written: No space left on device; it is left as it was"),
            std::string::npos)
      << said;
  EXPECT_EQ(Read(file), text);
  EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1) << "a temporary file is left";
  // With room for both, it is saved.
  std::ofstream(file) << "<KvConfig><OpenTip>1</OpenTip></KvConfig>";
  EXPECT_TRUE(WRENCH::CXMLConfig(path).WriteXmlInt(0, L"/KvConfig/OpenTip"));
  EXPECT_EQ(Read(file), "<KvConfig><OpenTip>0</OpenTip></KvConfig>");
}

const char *g_killAt = nullptr;

void KillAt(const char *step) {
  if (std::strcmp(step, g_killAt) == 0) raise(SIGKILL);
}

// A save killed at any step leaves the old file or the new one, whole; the
// next save of that file takes its turn and leaves no temporary file.
TEST_F(ConfigSaveTest, ASaveKilledAtEachStepLeavesNothingBehind) {
  const std::string before = "<KvConfig><!-- kept --><OpenTip>1</OpenTip></KvConfig>";
  const std::string after = "<KvConfig><!-- kept --><OpenTip>0</OpenTip></KvConfig>";
  struct Case {
    const char *step;
    const std::string &left;
  } const cases[] = {
      {"turn", before}, {"made", before},    {"kept", before},
      {"written", before}, {"flushed", before}, {"renamed", after},
  };
  std::ofstream(file_) << before;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    std::ofstream(file_) << before;
    g_killAt = c.step;
    const pid_t child = fork();
    if (child == 0) {
      WRENCH::SetReplaceHooks(nullptr, KillAt);
      WRENCH::CXMLConfig(path_).WriteXmlInt(0, L"/KvConfig/OpenTip");
      _exit(0);
    }
    EXPECT_EQ(WaitFor(child), 128 + SIGKILL);
    EXPECT_EQ(Read(file_), c.left);
  }
  EXPECT_TRUE(WRENCH::CXMLConfig(path_).WriteXmlInt(2, L"/KvConfig/OpenTip"));
  EXPECT_EQ(Read(file_), "<KvConfig><!-- kept --><OpenTip>2</OpenTip></KvConfig>");
  EXPECT_EQ(Entries(), 1u) << "a temporary file is left";
}

// A save removes the leftover temporary files of its file that are its
// own or its file's owner's, never another user's file of such a name.
TEST_F(ConfigSaveTest, OnlyTheSaversAndTheFilesOwnersLeftoversAreRemoved) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser gives files other owners";
  ASSERT_EQ(chmod(dir_.c_str(), 01777), 0);
  const fs::path leftover = dir_ / "OpenTip.xml.0123456789abcdef.tmp";
  struct Case {
    const char *what;
    uid_t fileOwner, leftoverOwner;
    bool removed;
  } const cases[] = {
      {"the saver's", 1001, 0, true},
      {"the file's owner's", 1001, 1001, true},
      {"another user's", 0, 1000, false},
      {"another user's, the file another's too", 1001, 1000, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file_) << "<KvConfig><OpenTip>1</OpenTip></KvConfig>";
    std::ofstream(leftover) << "theirs";
    ASSERT_EQ(chown(file_.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(chown(leftover.c_str(), c.leftoverOwner, c.leftoverOwner), 0);
    EXPECT_TRUE(WRENCH::CXMLConfig(path_).WriteXmlInt(0, L"/KvConfig/OpenTip"));
    EXPECT_EQ(Read(file_), "<KvConfig><OpenTip>0</OpenTip></KvConfig>");
    EXPECT_EQ(fs::exists(leftover), !c.removed);
    if (!c.removed) EXPECT_EQ(Read(leftover), "theirs");
    fs::remove(leftover);
  }
}

std::string PlantedFirst(const std::string &file, int attempt) {
  return file + (attempt == 0 ? ".planted" : ".free");
}

// What stands at the name a save tries for its temporary file is never
// written, opened or waited for: the save takes another name.
TEST_F(ConfigSaveTest, WhatStandsAtTheTemporaryNameIsNeverFollowed) {
  const fs::path planted = dir_ / "OpenTip.xml.planted";
  int reader = -1;  // of the FIFO, so that an open for writing would not wait
  struct Case {
    const char *what;
    std::function<void()> put;
  } const cases[] = {
      {"a hard link to another file", [&] { fs::create_hard_link(dir_ / "other", planted); }},
      {"a symbolic link to a missing file", [&] { fs::create_symlink(dir_ / "missing", planted); }},
      {"a symbolic link to another file", [&] { fs::create_symlink(dir_ / "other", planted); }},
      {"a FIFO",
       [&] {
         ASSERT_EQ(mkfifo(planted.c_str(), 0600), 0);
         reader = open(planted.c_str(), O_RDONLY | O_NONBLOCK);
       }},
      {"a directory", [&] { fs::create_directories(planted / "x"); }},
  };
  WRENCH::SetReplaceHooks(PlantedFirst, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file_) << "<KvConfig><OpenTip>1</OpenTip></KvConfig>";
    std::ofstream(dir_ / "other") << "unrelated";
    c.put();
    const auto kind = fs::symlink_status(planted).type();
    EXPECT_TRUE(WRENCH::CXMLConfig(path_).WriteXmlInt(0, L"/KvConfig/OpenTip"));
    EXPECT_EQ(Read(file_), "<KvConfig><OpenTip>0</OpenTip></KvConfig>");
    EXPECT_EQ(Read(dir_ / "other"), "unrelated");
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_EQ(fs::symlink_status(planted).type(), kind);
    EXPECT_FALSE(fs::exists(dir_ / "OpenTip.xml.free"));
    if (reader >= 0) {
      char byte;
      EXPECT_LE(read(reader, &byte, 1), 0) << "the FIFO was written";
      close(reader);
      reader = -1;
    }
    fs::remove_all(planted);
    fs::remove(dir_ / "other");
  }
}

}  // namespace
