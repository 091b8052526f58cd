#include "LogMsg.h"

#include <fcntl.h>
#include <sys/file.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "StandardError.h"
#include "TextConvert.h"
#include "TextEscape.h"

namespace WRENCH {
namespace {

std::string ProgramDirectory() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : exe.substr(0, slash);
}

std::string DefaultRoot() {
  const char *env = std::getenv("KV_INSTALL_ROOT");
  return env && *env ? env : ProgramDirectory();
}

// Entries of level LV_DEBUG and more severe reach the file at once, with
// every entry before them. Trace entries are collected and written by a
// flusher thread at most kTraceDelay later, or sooner when kTraceBytes
// have gathered, so that a busy client pays no write per trace entry.
class LogFile {
 public:
  static LogFile &Instance() {
    static LogFile log;
    return log;
  }

  void SetRoot(const std::string &dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    Close();
    root_ = dir;
    reported_ = false;
  }

  std::string Root() {
    std::lock_guard<std::mutex> lock(mutex_);
    return root_;
  }

  void Write(int level, const std::string &text) {
    char stamp[48];
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    long millis = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    // The date and time to the second, made once per second and thread.
    thread_local std::time_t madeFor = -1;
    thread_local char seconds[24];
    thread_local size_t secondsLen = 0;
    if (secs != madeFor) {
      std::tm local{};
      localtime_r(&secs, &local);
      secondsLen = std::strftime(seconds, sizeof seconds, "%Y-%m-%d %H:%M:%S", &local);
      madeFor = secs;
    }
    std::memcpy(stamp, seconds, secondsLen);
    char *at = stamp + secondsLen;
    *at++ = '.';
    *at++ = static_cast<char>('0' + millis / 100);
    *at++ = static_cast<char>('0' + millis / 10 % 10);
    *at++ = static_cast<char>('0' + millis % 10);
    *at++ = ' ';
    *at++ = '[';
    at = std::to_chars(at, stamp + sizeof stamp - 3, level).ptr;
    *at++ = ']';
    *at++ = ' ';
    *at = '\0';

    std::lock_guard<std::mutex> lock(mutex_);
    const bool wasEmpty = pending_.empty();
    // Room first, so that an entry is whole or not there at all.
    pending_.reserve(pending_.size() + std::strlen(stamp) + text.size() + 1);
    pending_ += stamp;
    pending_ += text;
    pending_ += '\n';
    if (level < LV_TRACE || pending_.size() >= kTraceBytes || forked_) {
      WritePending();
    } else if (wasEmpty) {
      // Without a flusher (no thread can be started now) the entries are
      // written at once; a later entry tries again.
      if (!flusher_ && !StartFlusher()) WritePending();
      wake_.notify_one();
    }
  }

  void Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    WritePending();
  }

 private:
  static constexpr size_t kTraceBytes = 8192;
  static constexpr std::chrono::milliseconds kTraceDelay{200};
  // How often a write tries for the log's lock, a millisecond apart.
  static constexpr int kTurnTries = 100;

  LogFile() : root_(DefaultRoot()) {
    // A forked child writes every entry at once (it may not start threads)
    // and drops the parent's unwritten entries (the parent writes those).
    pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                   [] {
                     LogFile &log = Instance();
                     log.pending_.clear();
                     log.flusher_ = nullptr;
                     log.stop_ = false;
                     log.forked_ = true;
                     new (&log.wake_) std::condition_variable();
                     log.mutex_.unlock();
                   });
  }

  ~LogFile() {
    std::thread *flusher = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      std::swap(flusher, flusher_);
    }
    wake_.notify_all();
    if (flusher) {
      flusher->join();
      delete flusher;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Close();
  }

  // Called with mutex_ held.
  bool StartFlusher() {
    try {
      flusher_ = new std::thread([this] { FlushLoop(); });
      return true;
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    return false;
  }

  void FlushLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
      wake_.wait_for(lock, kTraceDelay, [this] { return stop_ || pending_.empty(); });
      WritePending();
    }
  }

  // Called with mutex_ held. Throws nothing: the flusher thread and the
  // destructor write through it. When the file cannot be opened for want
  // of memory, what was collected is dropped; a later entry tries again.
  // The batch goes out in write calls that each end at a line end, so that
  // other processes appending to the same file never split a line.
  void WritePending() {
    if (pending_.empty()) return;
    bool open = file_ >= 0;
    if (!open) {
      try {
        open = Open();
      } catch (const std::bad_alloc &) {
      }
    }
    if (open) {
      // Processes sharing the log take turns; a line a cut write left
      // without its end (a full disk, a file-size limit) gets it first, in
      // the same write as the batch.
      const bool locked = TakeTurn();
      WriteAll(pending_.data(), pending_.size(), !EndsAtLineEnd());
      if (locked) ::flock(file_, LOCK_UN);
    }
    pending_.clear();
  }

  // Called with mutex_ held: the log's lock, waited for a short while only.
  // Every logging thread waits on mutex_ meanwhile, so a holder that never
  // lets go (a stopped process) may not hold them: past the wait the batch
  // goes out without the lock, still in one write, and later batches try
  // the lock once without waiting until a try takes it again.
  bool TakeTurn() {
    for (int tries = 0;; ++tries) {
      if (::flock(file_, LOCK_EX | LOCK_NB) == 0) {
        turnStuck_ = false;
        return true;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return false;
      if (turnStuck_ || tries == kTurnTries) {
        turnStuck_ = true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Called with mutex_ held: `size` bytes from `at`, after a line end when
  // `newLineFirst`; false, reported, when they are not all written.
  bool WriteAll(const char *at, size_t size, bool newLineFirst = false) {
    const char *const end = at + size;
    while (at < end || newLineFirst) {
      iovec parts[2] = {{const_cast<char *>("\n"), 1}, {const_cast<char *>(at), static_cast<size_t>(end - at)}};
      const ssize_t n = newLineFirst ? ::writev(file_, parts, 2) : ::write(file_, at, parts[1].iov_len);
      if (n > 0) {
        at += n - (newLineFirst ? 1 : 0);
        newLineFirst = false;
      } else if (n == 0 || errno != EINTR) {
        Report("cannot be written", n == 0 ? EIO : errno, "entries are lost");
        return false;
      }
    }
    return true;
  }

  // Called with mutex_ held: whether the log is empty, no regular file or
  // ends with a line end.
  bool EndsAtLineEnd() {
    struct stat st {};
    char last = '\n';
    if (::fstat(file_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        ::pread(file_, &last, 1, st.st_size - 1) != 1)
      last = '\n';
    return last == '\n';
  }

  // Opening never waits: a FIFO without a reader would hold every logging
  // thread. Only a regular file or a device (such as /dev/null) is taken,
  // never through a symbolic link (one put there would have the log
  // written, or made, wherever it points).
  bool Open() {
    std::string dir = root_ + "/log";
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string path = dir + "/log.log";
    // Read too, to see whether the log ends at a line end (WritePending).
    const int flags = O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    int fd = ::open(path.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | flags, 0666);
    struct stat st {};
    if (fd < 0) {
      const int error = errno;
      if (error == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        Report("cannot be opened", 0, "nothing is logged", "a symbolic link, which is not followed");
        return false;
      }
      // ENXIO: a FIFO with no reader.
      const bool special = error == ENXIO && ::stat(path.c_str(), &st) == 0;
      Report("cannot be opened", special ? 0 : error, "nothing is logged");
      return false;
    }
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
      ::close(fd);
      Report("cannot be opened", 0, "nothing is logged");
      return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = fd;
    return true;
  }

  // Said once for a root: later entries mostly fail the same way. `error`
  // 0: the log is `what` (no regular file unless said).
  void Report(const char *what, int error, const char *outcome, const char *is = "not a regular file") {
    if (reported_) return;
    try {
      const std::string reason = error ? std::error_code(error, std::generic_category()).message() : std::string(is);
      const std::string path = root_ + "/log/log.log";
      SayOnStandardError("the log " + ConvertGBKToUtf8(CLogMsg::OneLine(UTF8ToUnicode(path))) + " " + what + ": " +
                         reason + "; " + outcome);
      reported_ = true;
    } catch (const std::bad_alloc &) {
    }
  }

  // Called with mutex_ held; what is collected goes to the current file.
  void Close() {
    WritePending();
    if (file_ >= 0) ::close(file_);
    file_ = -1;
    turnStuck_ = false;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::string root_;
  std::string pending_;
  int file_ = -1;
  bool turnStuck_ = false;  // a wait for the log's lock ran out; no try has taken it since
  bool reported_ = false;
  std::thread *flusher_ = nullptr;
  bool stop_ = false;
  bool forked_ = false;
};

}  // namespace

std::wstring CLogMsg::OneLine(const std::wstring &text) { return EscapeUnquoted(text, kMaxLoggedChars); }

void CLogMsg::LogMsg(loglv level, const wchar_t *text) {
  if (!text) text = L"";
  // Most entries are one short line of plain ASCII, taken as it stands.
  const wchar_t *end = text;
  while (*end >= L' ' && *end < 0x7f && *end != L'\\' && static_cast<size_t>(end - text) < kMaxLoggedChars) ++end;
  try {
    const std::wstring line = *end ? OneLine(text) : std::wstring(text, end);
    LogFile::Instance().Write(static_cast<int>(level), ConvertGBKToUtf8(line));
  } catch (const std::bad_alloc &) {
    // No memory for the entry: it is dropped, and the caller goes on.
  }
}

void CLogMsg::SetInstallRoot(const std::string &dir) { LogFile::Instance().SetRoot(dir); }

std::string CLogMsg::GetInstallRoot() { return LogFile::Instance().Root(); }

std::string CLogMsg::GetLogPath() { return GetInstallRoot() + "/log/log.log"; }

void CLogMsg::Flush() { LogFile::Instance().Flush(); }

}  // namespace WRENCH
