#include "wrench/FileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <map>
#include <mutex>
#include <memory>
#include <new>
#include <set>
#include <thread>
#include <utility>

#include "wrench/TextConvert.h"

namespace WRENCH {
namespace {

constexpr const char *kAcl = "system.posix_acl_access";

std::wstring ErrnoText(int error) { return UTF8ToUnicode(std::strerror(error)); }

// Whether `error` says the file system keeps no such attribute.
bool NoAttribute(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

std::atomic<std::string (*)(const std::string &, int)> g_nameHook{nullptr};
std::atomic<void (*)(const char *)> g_stepHook{nullptr};

void Step(const char *step) {
  if (void (*hook)(const char *) = g_stepHook.load()) hook(step);
}

constexpr size_t kRandomHex = 16;
constexpr const char *kTemporaryEnd = ".tmp";

// A name beside the file `name` that no other save picks: random, tried
// once.
std::string TemporaryName(const std::string &name, int attempt) {
  if (auto hook = g_nameHook.load()) return hook(name, attempt);
  unsigned char random[8] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (size_t i = 0; i < sizeof random; ++i) random[i] ^= static_cast<unsigned char>((now >> (8 * i)) ^ getpid());
  }
  char hex[kRandomHex + 1];
  for (size_t i = 0; i < sizeof random; ++i) std::snprintf(hex + 2 * i, 3, "%02x", random[i]);
  return name + "." + hex + kTemporaryEnd;
}

// Whether `entry` is a name TemporaryName gives for the file `name`.
bool IsTemporaryOf(const std::string &entry, const std::string &name) {
  const size_t end = std::strlen(kTemporaryEnd);
  if (entry.size() != name.size() + 1 + kRandomHex + end || entry.compare(0, name.size(), name) != 0 ||
      entry[name.size()] != '.' || entry.compare(entry.size() - end, end, kTemporaryEnd) != 0)
    return false;
  for (size_t i = name.size() + 1; i < name.size() + 1 + kRandomHex; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(entry[i])) || std::isupper(static_cast<unsigned char>(entry[i])))
      return false;
  return true;
}

// Removes the temporary files of `name` in the directory `dir` that saves
// killed on their way left: with the turn held, no save is writing one.
// Only regular files of the saver or of the file's owner (which a killed
// save may have given them) are its saves'.
void RemoveLeftovers(int dir, const std::string &name, const FileKeep &keep) {
  // Not a duplicate: a child forked meanwhile would hold the lock by it.
  const int copy = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR *list = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!list) {
    if (copy >= 0) ::close(copy);
    return;
  }
  ::rewinddir(list);
  while (const dirent *entry = ::readdir(list)) {
    struct stat st {};
    if (IsTemporaryOf(entry->d_name, name) && ::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || (keep.existed && st.st_uid == keep.owner)))
      ::unlinkat(dir, entry->d_name, 0);
  }
  ::closedir(list);
}

}  // namespace

// The turn of this process's saves at one directory: a lock of the
// directory does not keep them apart from themselves when they share it.
struct InProcess {
  std::mutex mutex;
  std::condition_variable free;
  bool held = false;
  InProcess **holder = nullptr;  // the holding SaveTurn's inProcess_
};

namespace {

// The turns of this process and the directory descriptors its saves have
// open. A child forked meanwhile (without exec) would hold the parent's
// locks by those descriptors for its life, and find the turns held by
// threads it does not have: it closes them and frees the turns.
struct Turns {
  std::mutex guard;
  std::map<std::pair<dev_t, ino_t>, std::unique_ptr<InProcess>> turns;
  std::set<int *> dirs;

  Turns() {
    pthread_atfork(
        [] {
          Turns &all = Of();
          all.guard.lock();
          for (auto &turn : all.turns) turn.second->mutex.lock();
        },
        [] {
          Turns &all = Of();
          for (auto &turn : all.turns) turn.second->mutex.unlock();
          all.guard.unlock();
        },
        [] {
          Turns &all = Of();
          for (int *dir : all.dirs) {
            ::close(*dir);
            *dir = -1;
          }
          all.dirs.clear();
          for (auto &entry : all.turns) {
            InProcess &turn = *entry.second;
            if (turn.holder) *turn.holder = nullptr;
            turn.holder = nullptr;
            turn.held = false;
            new (&turn.free) std::condition_variable();
            turn.mutex.unlock();
          }
          all.guard.unlock();
        });
  }
  static Turns &Of() {
    static Turns *all = new Turns;  // used by fork handlers to the end
    return *all;
  }
};

// The turn at the directory `device` and `inode`, one for the process's
// life.
InProcess &InProcessTurn(dev_t device, ino_t inode) {
  Turns &all = Turns::Of();
  std::lock_guard<std::mutex> lock(all.guard);
  std::unique_ptr<InProcess> &turn = all.turns[{device, inode}];
  if (!turn) turn.reset(new InProcess);
  return *turn;
}

// Opens the directory `directory` for a turn into `*dir`, known to the
// fork handlers until CloseTurnDirectory; false with errno.
bool OpenTurnDirectory(const std::string &directory, int *dir) {
  Turns &all = Turns::Of();
  std::lock_guard<std::mutex> lock(all.guard);
  *dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (*dir < 0) return false;
  all.dirs.insert(dir);
  return true;
}

void CloseTurnDirectory(int *dir) {
  Turns &all = Turns::Of();
  std::lock_guard<std::mutex> lock(all.guard);
  if (*dir >= 0) ::close(*dir);
  *dir = -1;
  all.dirs.erase(dir);
}

bool WriteAll(int fd, const std::string &bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n == 0)
      errno = EIO;
    if (n <= 0 && errno != EINTR) return false;
  }
  return true;
}

// Gives the temporary file `fd` what the old file had; false with why.
bool Keep(int fd, const FileKeep &keep, std::wstring &why) {
  if (!keep.existed) return true;
  struct stat now {};
  if (::fstat(fd, &now) != 0) {
    why = ErrnoText(errno);
    return false;
  }
  if ((now.st_uid != keep.owner || now.st_gid != keep.group) && ::fchown(fd, keep.owner, keep.group) != 0) {
    why = L"its owner and group " + std::to_wstring(keep.owner) + L":" + std::to_wstring(keep.group) +
          L" cannot be kept: " + ErrnoText(errno);
    return false;
  }
  // An access control list inherited from the directory is not the file's.
  const int set = keep.acl.empty() ? ::fremovexattr(fd, kAcl)
                                   : ::fsetxattr(fd, kAcl, keep.acl.data(), keep.acl.size(), 0);
  if (set != 0 && !(keep.acl.empty() && NoAttribute(errno))) {
    why = L"its access control list cannot be kept: " + ErrnoText(errno);
    return false;
  }
  if (::fchmod(fd, keep.mode & 07777) != 0) {
    why = L"its mode cannot be kept: " + ErrnoText(errno);
    return false;
  }
  return true;
}

}  // namespace

bool ReadFileKeep(int fd, FileKeep &keep, std::wstring &why) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = ErrnoText(errno);
    return false;
  }
  keep = FileKeep{true, st.st_uid, st.st_gid, st.st_mode, {}};
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, kAcl, nullptr, 0);
    if (size < 0 && NoAttribute(errno)) return true;
    if (size >= 0) {
      keep.acl.resize(static_cast<size_t>(size));
      const ssize_t got = ::fgetxattr(fd, kAcl, keep.acl.data(), keep.acl.size());
      if (got >= 0) {
        keep.acl.resize(static_cast<size_t>(got));
        return true;
      }
    }
    if (errno != ERANGE) {  // ERANGE: it grew in between
      why = L"its access control list cannot be read: " + ErrnoText(errno);
      return false;
    }
  }
}

SaveTurn::~SaveTurn() {
  CloseTurnDirectory(&dir_);  // ends the lock
  if (!inProcess_) return;    // not had, or a fork's child freed it
  {
    std::lock_guard<std::mutex> lock(inProcess_->mutex);
    inProcess_->held = false;
    inProcess_->holder = nullptr;
  }
  inProcess_->free.notify_one();
}

bool SaveTurn::Take(const std::string &file, std::wstring &why) {
  const size_t slash = file.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  name_ = slash == std::string::npos ? file : file.substr(slash + 1);
  file_ = file;
  struct stat st {};
  if (!OpenTurnDirectory(directory, &dir_) || ::fstat(dir_, &st) != 0) {
    why = L"its directory cannot be opened to take its turn: " + ErrnoText(errno);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSaveTurnSeconds);
  const std::wstring waited = L"it waited " + std::to_wstring(kSaveTurnSeconds) +
                              L" s for its turn, which another save of a file in " + PathToWide(directory) +
                              L" held";
  InProcess &turn = InProcessTurn(st.st_dev, st.st_ino);
  {
    std::unique_lock<std::mutex> lock(turn.mutex);
    if (!turn.free.wait_until(lock, deadline, [&turn] { return !turn.held; })) {
      why = waited;
      return false;
    }
    turn.held = true;
    inProcess_ = &turn;
    turn.holder = &inProcess_;
  }
  // Another process's save: flock(2) has no timed wait, so it is asked
  // again, soon at first.
  for (auto pause = std::chrono::microseconds(200);; pause = std::min(pause * 2, decltype(pause)(10000))) {
    if (::flock(dir_, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      why = L"its directory cannot be locked to take its turn: " + ErrnoText(errno);
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      why = waited;
      return false;
    }
    std::this_thread::sleep_for(pause);
  }
  Step("turn");
  return true;
}

bool ReplaceFile(const SaveTurn &turn, const FileKeep &keep, const std::string &bytes, bool &replaced,
                 std::wstring &why) {
  replaced = false;
  RemoveLeftovers(turn.dir_, turn.name_, keep);
  const std::string directory = turn.file_.substr(0, turn.file_.size() - turn.name_.size());
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    temp = TemporaryName(turn.name_, attempt);
    // Private until it has the file's owner, mode and access control list;
    // a new file's mode is what open() gives it.
    fd = ::openat(turn.dir_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  keep.existed ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = L"cannot be written: the temporary file " + PathToWide(directory + temp) + L" cannot be made: " +
          ErrnoText(errno);
    return false;
  }
  Step("made");
  std::wstring kept;
  int error = 0;
  if (!Keep(fd, keep, kept)) {
    error = -1;
  } else {
    Step("kept");
    if (!WriteAll(fd, bytes))
      error = errno;
    else
      Step("written");
    if (!error && ::fsync(fd) != 0) error = errno;
    if (!error) Step("flushed");
  }
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::renameat(turn.dir_, temp.c_str(), turn.dir_, turn.name_.c_str()) != 0) error = errno;
  if (!error) {
    replaced = true;
    Step("renamed");
    // A crash after a save reported done does not bring the old file back.
    if (::fsync(turn.dir_) == 0) return true;
    why = L"it is written, but its directory cannot be flushed to disk: " + ErrnoText(errno);
    return false;
  }
  why = error < 0 ? kept : L"cannot be written: " + ErrnoText(error);
  ::unlinkat(turn.dir_, temp.c_str(), 0);
  return false;
}

void SetReplaceHooks(std::string (*name)(const std::string &file, int attempt), void (*step)(const char *step)) {
  g_nameHook = name;
  g_stepHook = step;
}

}  // namespace WRENCH
