// The program kestrova run as a user runs it, under installation roots of
// the test's own: a missing or broken installation stops it before
// anything starts, and a configuration file or a log that cannot be read
// is named with its reason while the start goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Count(const std::string &text, const std::string &part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class InstallRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("kv_root_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directories(dir / "empty");
  }
  void TearDown() override { fs::remove_all(dir); }

  // A fresh copy of the installation that the build tree holds beside the
  // program, at dir/root.
  fs::path Installation() {
    const fs::path root = dir / "root";
    fs::remove_all(root);
    fs::create_directories(root / "log");
    fs::copy(fs::path(KV_PROGRAM).parent_path() / "config", root / "config",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return root;
  }

  // Runs `program` with an empty script; KV_INSTALL_ROOT is `root`, or
  // unset when empty. Keeps standard output and error. The libraries are
  // those beside the built program, also for a copy of it elsewhere.
  int Run(const fs::path &program, const std::string &root) {
    const std::string env = (root.empty() ? "env -u KV_INSTALL_ROOT" : "env KV_INSTALL_ROOT='" + root + "'") +
                            " LD_LIBRARY_PATH='" + fs::path(KV_PROGRAM).parent_path().string() + "'";
    const std::string command = env + " KV_WEBSERVICE_LIBRARY='" KV_WEBSERVICE_LIBRARY "' '" + program.string() +
                                "' --script /dev/null </dev/null >'" + (dir / "out").string() + "' 2>'" +
                                (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    out = ReadFile(dir / "out");
    err = ReadFile(dir / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::string out, err;
};

// Nothing starts (no transcript), exit code 1, the missing directory named
// on standard error, nothing created.
TEST_F(InstallRootTest, AMissingInstallationStopsTheProgramAndCreatesNothing) {
  struct Case {
    const char *what;
    std::function<std::string()> root;  // KV_INSTALL_ROOT; empty: unset
    const char *said;
  } const cases[] = {
      {"root missing", [&] { return (dir / "absent").string(); }, "absent (KV_INSTALL_ROOT): no such directory"},
      {"root is a file",
       [&] {
         std::ofstream(dir / "file") << "x";
         return (dir / "file").string();
       },
       "file (KV_INSTALL_ROOT): not a directory"},
      {"no config/system", [&] { return (dir / "empty").string(); }, "has no config/system: no such directory"},
      {"config/system is a file",
       [&] {
         fs::create_directories(dir / "half/config");
         std::ofstream(dir / "half/config/system") << "x";
         return (dir / "half").string();
       },
       "has no config/system: not a directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = c.root();
    EXPECT_EQ(Run(KV_PROGRAM, root), 1);
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    EXPECT_NE(err.find("installation root " + root + " "), std::string::npos) << err;
  }
  EXPECT_FALSE(fs::exists(dir / "absent"));
  EXPECT_TRUE(fs::is_empty(dir / "empty"));

  // A root from the environment reaches the terminal escaped.
  EXPECT_EQ(Run(KV_PROGRAM, (dir / "red\x1b[31m").string()), 1);
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_NE(err.find("red\\x1b[31m (KV_INSTALL_ROOT): no such directory"), std::string::npos) << err;

  // Without KV_INSTALL_ROOT the root is the program's own directory.
  fs::create_directories(dir / "bin");
  fs::copy_file(KV_PROGRAM, dir / "bin/kestrova");
  EXPECT_EQ(Run(dir / "bin/kestrova", ""), 1);
  EXPECT_NE(err.find("installation root " + (dir / "bin").string() + " (the program's directory"), std::string::npos)
      << err;
  EXPECT_EQ(fs::directory_iterator(dir / "bin")->path().filename(), "kestrova");
  EXPECT_FALSE(fs::exists(dir / "bin/log"));
}

// The start goes on with the values of a missing file; the file and the
// reason are named once on standard error and in the log; a missing file
// is never said to be unreadable, nor an unreadable one missing.
TEST_F(InstallRootTest, AnUnreadableConfigurationFileIsNamedWithItsReason) {
  struct Case {
    const char *what;
    const char *file;  // under config/system
    std::function<void(const fs::path &)> spoil;
    const char *said;  // empty: nothing said
  } const cases[] = {
      {"variables are a directory", "AppVars.xml",
       [](const fs::path &p) {
         fs::remove(p);
         fs::create_directories(p);
       },
       "cannot be read: Is a directory"},
      {"variables unreadable", "AppVars.xml", [](const fs::path &p) { fs::permissions(p, fs::perms::none); },
       "cannot be read: Permission denied"},
      {"ribbon ids truncated", "CmdIds.xml", [](const fs::path &p) { fs::resize_file(p, fs::file_size(p) / 2); },
       "is not XML: "},
      {"ribbon id that does not fit", "CmdIds.xml",
       [](const fs::path &p) {
         std::ofstream(p) << "<KvCmdIds><Cmd id=\"99999999999\" name=\"APP_EXIT_CMD\"/></KvCmdIds>";
       },
       "has a <Cmd> at byte 10 whose id 99999999999 does not fit; it is skipped"},
      {"start-up tip binary", "OpenTip.xml", [](const fs::path &p) { std::ofstream(p) << std::string("\x01\xfe\0<", 4); },
       "is not XML: "},
      {"colour empty", "DimMarkColor.xml", [](const fs::path &p) { std::ofstream(p).flush(); },
       "is not XML: No document element found"},
      {"ribbon id that does not fit, UTF-16", "CmdIds.xml",
       [](const fs::path &p) {
         std::string text = "\xFF\xFE";
         for (char c : std::string("<KvCmdIds><Cmd id=\"99999999999\" name=\"APP_EXIT_CMD\"/></KvCmdIds>"))
           text += std::string{c, '\0'};
         std::ofstream(p) << text;
       },
       "has a <Cmd> at byte 22 whose id 99999999999 does not fit; it is skipped"},
      {"variables with two roots", "AppVars.xml", [](const fs::path &p) { std::ofstream(p) << "<KvVars/><KvVars/>"; },
       "is not XML: Extra content at the end of the document at byte 9"},
      {"ribbon ids with an undeclared entity", "CmdIds.xml",
       [](const fs::path &p) { std::ofstream(p) << "<KvCmdIds>&x;</KvCmdIds>"; }, "is not XML: Entity 'x' not defined at byte "},
      {"start-up tip with a NUL after its root", "OpenTip.xml",
       [](const fs::path &p) { std::ofstream(p) << std::string("<KvConfig/>\0", 12); },
       "is not XML: the character U+0000, which XML does not allow, at byte 11"},
      {"colour with an entity of its DOCTYPE", "DimMarkColor.xml",
       [](const fs::path &p) {
         std::ofstream(p) << "<!DOCTYPE KvConfig [<!ENTITY c \"9\">]><KvConfig><DimClr>&c;</DimClr></KvConfig>";
       },
       "cannot be read: its document type declares the entity c at byte "},
      {"variables in an encoding not known", "AppVars.xml",
       [](const fs::path &p) { std::ofstream(p) << "<?xml version=\"1.0\" encoding=\"x-nowhere\"?><KvVars/>"; },
       "cannot be read: the encoding \"x-nowhere\" it declares is not known"},
      {"variables missing", "AppVars.xml", [](const fs::path &p) { fs::remove(p); }, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.said).find("Permission") != std::string::npos && geteuid() == 0) continue;
    const fs::path root = Installation();
    const fs::path file = root / "config/system" / c.file;
    c.spoil(file);
    EXPECT_EQ(Run(KV_PROGRAM, root.string()), 0) << err;
    EXPECT_NE(out.find("# start succeeded"), std::string::npos) << out;
    const std::string log = ReadFile(root / "log/log.log");
    EXPECT_EQ(log.find("File was not found"), std::string::npos) << log;
    if (!*c.said) {
      EXPECT_TRUE(err.empty()) << err;
      EXPECT_NE(log.find("no file " + file.string()), std::string::npos) << log;
      continue;
    }
    const std::string line = "kestrova: configuration file " + file.string() + " " + c.said;
    EXPECT_EQ(Count(err, line), 1) << err;
    EXPECT_EQ(Count(err, "\n"), 1) << err;
    EXPECT_NE(log.find(line.substr(std::string("kestrova: ").size())), std::string::npos) << log;
  }
}

// A root whose name is no UTF-8 is used by its bytes: the program starts
// there and reads its configuration from there.
TEST_F(InstallRootTest, ARootIsTakenByItsBytes) {
  const fs::path root = dir / "r\xff\xc3(";
  fs::rename(Installation(), root);
  EXPECT_EQ(Run(KV_PROGRAM, root.string()), 0) << err;
  EXPECT_NE(out.find("# start succeeded"), std::string::npos) << out;
  EXPECT_TRUE(err.empty()) << err;
  const std::string log = ReadFile(root / "log/log.log");
  EXPECT_EQ(log.find("no program variables"), std::string::npos) << log;
  EXPECT_EQ(log.find("\\ufffd"), std::string::npos) << log;
}

// A log that cannot be opened (its directory is a file) is named once on
// standard error with its reason; the program goes on.
TEST_F(InstallRootTest, ALogThatCannotBeOpenedIsNamedOnce) {
  const fs::path root = Installation();
  fs::remove_all(root / "log");
  std::ofstream(root / "log") << "x";
  EXPECT_EQ(Run(KV_PROGRAM, root.string()), 0) << err;
  EXPECT_NE(out.find("# start succeeded"), std::string::npos) << out;
  EXPECT_EQ(err, "kestrova: the log " + (root / "log/log.log").string() +
                     " cannot be opened: Not a directory; nothing is logged\n");
}

}  // namespace

namespace {

// Starts the program under `root` with the script `script`, standard
// output to `out` and standard error to `err` (descriptors); the library
// beside the built program unless `rootLibrary` (then the root's own).
pid_t Start(const fs::path &root, const fs::path &script, int out, int err, bool rootLibrary = false) {
  const pid_t child = fork();
  if (child != 0) return child;
  setenv("KV_INSTALL_ROOT", root.c_str(), 1);
  setenv("LD_LIBRARY_PATH", fs::path(KV_PROGRAM).parent_path().c_str(), 1);
  if (rootLibrary)
    unsetenv("KV_WEBSERVICE_LIBRARY");
  else
    setenv("KV_WEBSERVICE_LIBRARY", KV_WEBSERVICE_LIBRARY, 1);
  const int in = open("/dev/null", O_RDONLY);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  execl(KV_PROGRAM, "kestrova", "--script", script.c_str(), static_cast<char *>(nullptr));
  _exit(127);
}

int Wait(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the program under `root` with the script `script` to its end, its
// standard error into `said`; a program held (as by a FIFO) is ended after
// a bound far past any run. The exit code.
int RunToEnd(const fs::path &root, const fs::path &script, const fs::path &errFile, std::string &said) {
  const int out = open("/dev/null", O_WRONLY);
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const pid_t program = Start(root, script, out, err);
  close(out);
  close(err);
  std::atomic<bool> ended{false};
  std::thread guard([&] {
    for (int i = 0; i < 600 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!ended) kill(program, SIGKILL);
  });
  const int code = Wait(program);
  ended = true;
  guard.join();
  said = ReadFile(errFile);
  return code;
}

std::string Toggles(int n) {
  std::string script;
  for (int i = 0; i < n; ++i) script += "command 5902\n";
  return script;
}

}  // namespace

// Programs saving the start-up tip at once, a reader beside them: every
// read finds the user's file whole with one of the two values, every save
// is done or says its true reason, and no temporary file is left.
TEST_F(InstallRootTest, SavesAtOnceKeepTheUsersFileWhole) {
  const fs::path root = Installation();
  const fs::path file = root / "config/system/OpenTip.xml";
  auto version = [](int value) {
    return "<?xml version='1.0' encoding=\"UTF-8\"?>\n<!-- the user's note -->\n<KvConfig>\n  <OpenTip>" +
           std::to_string(value) + "</OpenTip>\n</KvConfig>\n";
  };
  std::ofstream(file) << version(1);
  std::ofstream(dir / "toggles.kvs") << Toggles(12);
  std::atomic<bool> done{false};
  std::vector<std::string> seen;
  std::thread reader([&] {
    while (!done) {
      const std::string text = ReadFile(file);
      if (text != version(0) && text != version(1) && seen.size() < 5) seen.push_back(text);
    }
  });
  std::vector<pid_t> programs;
  const int out = open("/dev/null", O_WRONLY);
  for (int i = 0; i < 16; ++i) {
    const int err = open((dir / ("err" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    programs.push_back(Start(root, dir / "toggles.kvs", out, err));
    close(err);
  }
  for (pid_t p : programs) EXPECT_EQ(Wait(p), 0);
  done = true;
  reader.join();
  close(out);
  for (const std::string &text : seen) ADD_FAILURE() << "a reader found: " << text;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ReadFile(dir / ("err" + std::to_string(i))), "") << "program " << i;
  const std::string last = ReadFile(file);
  EXPECT_TRUE(last == version(0) || last == version(1)) << last;
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
            std::distance(fs::directory_iterator(fs::path(KV_PROGRAM).parent_path() / "config/system"),
                          fs::directory_iterator()))
      << "a temporary file is left";
}

// What stands beside the file at a name that is no temporary file of a
// save (the name saves once used) is never written, opened, waited for or
// removed; the save is done. (What stands at a name a save tries for its
// temporary file: ConfigSaveTest.)
TEST_F(InstallRootTest, WhatStandsBesideTheFileIsNeverFollowed) {
  struct Case {
    const char *what;
    std::function<void(const fs::path &)> put;  // at OpenTip.xml.tmp
  } const cases[] = {
      {"a hard link to another file", [&](const fs::path &at) { fs::create_hard_link(dir / "other", at); }},
      {"a symbolic link to a missing file", [&](const fs::path &at) { fs::create_symlink(dir / "missing", at); }},
      {"a FIFO", [](const fs::path &at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"a directory", [](const fs::path &at) { fs::create_directories(at / "x"); }},
  };
  std::ofstream(dir / "toggle.kvs") << Toggles(1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = Installation();
    const fs::path file = root / "config/system/OpenTip.xml";
    std::ofstream(dir / "other") << "unrelated";
    const fs::path at = root / "config/system/OpenTip.xml.tmp";
    c.put(at);
    const fs::file_type kind = fs::symlink_status(at).type();
    EXPECT_EQ(RunToEnd(root, dir / "toggle.kvs", dir / "err", err), 0);
    EXPECT_EQ(fs::symlink_status(at).type(), kind);
    EXPECT_EQ(err, "");
    EXPECT_NE(ReadFile(file).find("<OpenTip>0</OpenTip>"), std::string::npos) << ReadFile(file);
    EXPECT_EQ(ReadFile(dir / "other"), "unrelated");
    EXPECT_FALSE(fs::exists(dir / "missing"));
    fs::remove(dir / "other");
  }
}

// A save by the superuser keeps the file's owner, group, mode and access
// control list, so that its user still reads the setting.
TEST_F(InstallRootTest, ASaveKeepsTheOwnerAndTheAccessControlList) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser gives a file to another user";
  const fs::path root = Installation();
  const fs::path file = root / "config/system/OpenTip.xml";
  ASSERT_EQ(chown(file.c_str(), 1000, 1001), 0);
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  // user::rw- user:1002:r-- group::r-- mask::r-- other::---
  const unsigned char acl[] = {2, 0, 0, 0, 1, 0, 6, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 4, 0, 0xea, 3, 0, 0,
                               4, 0, 4, 0, 0xff, 0xff, 0xff, 0xff, 0x10, 0, 4, 0, 0xff, 0xff, 0xff, 0xff,
                               0x20, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
  const bool withAcl = setxattr(file.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  std::ofstream(dir / "toggle.kvs") << Toggles(1);
  EXPECT_EQ(RunToEnd(root, dir / "toggle.kvs", dir / "err", err), 0);
  EXPECT_EQ(err, "");
  EXPECT_NE(ReadFile(file).find("<OpenTip>0</OpenTip>"), std::string::npos);
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "the file was not replaced";
  EXPECT_EQ(after.st_uid, 1000u);
  EXPECT_EQ(after.st_gid, 1001u);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  if (!withAcl) return;
  unsigned char kept[64];
  const ssize_t n = getxattr(file.c_str(), "system.posix_acl_access", kept, sizeof kept);
  ASSERT_EQ(n, static_cast<ssize_t>(sizeof acl));
  EXPECT_EQ(std::memcmp(kept, acl, sizeof acl), 0);
}

// A GBK file of program variables is read as GBK: the start-up tip's file
// named in Chinese is the one read and saved.
TEST_F(InstallRootTest, AGbkFileOfVariablesIsReadAsGbk) {
  const fs::path root = Installation();
  // "config/system/开关.xml" in GBK.
  std::ofstream(root / "config/system/AppVars.xml")
      << "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<KvVars>\n"
         "  <Var name=\"OpenTip\" type=\"path\">config/system/\xBF\xAA\xB9\xD8.xml</Var>\n</KvVars>\n";
  const fs::path tip = root / "config/system/开关.xml";
  std::ofstream(tip) << "<KvConfig><OpenTip>1</OpenTip></KvConfig>";
  std::ofstream(dir / "toggle.kvs") << Toggles(1);
  const size_t files = std::distance(fs::directory_iterator(root / "config/system"), fs::directory_iterator());
  EXPECT_EQ(RunToEnd(root, dir / "toggle.kvs", dir / "err", err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(ReadFile(tip), "<KvConfig><OpenTip>0</OpenTip></KvConfig>");
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "config/system"), fs::directory_iterator()), files)
      << "a file was made";
}

// Each message on standard error is one write: standard error is a
// datagram socket, which keeps the writes apart.
TEST_F(InstallRootTest, EachMessageOnStandardErrorIsOneWrite) {
  const fs::path root = Installation();
  std::ofstream(root / "config/system/OpenTip.xml") << "<KvConfig/><KvConfig/>";
  std::ofstream(root / "config/system/DimMarkColor.xml") << "<KvConfig>&x;</KvConfig>";
  std::ofstream(dir / "toggle.kvs") << Toggles(1);
  int err[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, err), 0);
  const int out = open("/dev/null", O_WRONLY);
  const pid_t program = Start(root, dir / "toggle.kvs", out, err[1]);
  close(out);
  close(err[1]);
  EXPECT_EQ(Wait(program), 0);
  std::vector<std::string> writes;
  char buffer[65536];
  for (ssize_t n; (n = recv(err[0], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
    writes.emplace_back(buffer, static_cast<size_t>(n));
  close(err[0]);
  EXPECT_GE(writes.size(), 3u);
  for (const std::string &w : writes) {
    EXPECT_EQ(w.rfind("kestrova: configuration file ", 0), 0u) << w;
    EXPECT_EQ(w.find('\n'), w.size() - 1) << w;
  }
}

// A root whose path holds what the loader would read as its tokens loads
// its web-service library all the same.
TEST_F(InstallRootTest, ARootWithDollarTokensLoadsItsLibrary) {
  const fs::path root = dir / "a$ORIGIN$LIB${PLATFORM}";
  fs::rename(Installation(), root);
  fs::copy_file(KV_WEBSERVICE_LIBRARY, root / "libKvWebService.so");
  const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_EQ(Wait(Start(root, "/dev/null", out, err, true)), 0);
  close(out);
  close(err);
  EXPECT_EQ(ReadFile(dir / "err"), "");
  EXPECT_NE(ReadFile(dir / "out").find("# start succeeded"), std::string::npos) << ReadFile(dir / "out");
}

// A log that is a symbolic link is not followed: nothing is made or
// written where it points, and that is said once.
TEST_F(InstallRootTest, ALogThatIsALinkIsNotFollowed) {
  const fs::path root = Installation();
  fs::create_symlink(dir / "elsewhere.log", root / "log/log.log");
  EXPECT_EQ(Run(KV_PROGRAM, root.string()), 0) << err;
  EXPECT_EQ(err, "kestrova: the log " + (root / "log/log.log").string() +
                     " cannot be opened: a symbolic link, which is not followed; nothing is logged\n");
  EXPECT_FALSE(fs::exists(dir / "elsewhere.log"));
}
