#include "ScriptSource.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace KVSHELL {
namespace {

// Bytes read at a time.
constexpr size_t kChunk = size_t(64) << 10;

std::string Reason(int error) { return std::error_code(error, std::generic_category()).message(); }

bool IsClosed(int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// What takes the place of a closed standard input: an empty file of its
// own, sealed, that no path names but the links to descriptor 0 (such as
// /dev/stdin), so that a script read through them can be told apart.
// /dev/null when no such file can be had.
void OpenEmptyStandardInput() {
  const int empty = memfd_create("closed standard input", MFD_ALLOW_SEALING);
  if (empty == STDIN_FILENO) {
    fcntl(empty, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return;
  }
  if (empty >= 0) close(empty);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0 && null != STDIN_FILENO) close(null);
}

// Whether `fd` is the file that took the place of a closed standard input.
bool IsClosedStandardInput(int fd) {
  struct stat in, file;
  if (fstat(STDIN_FILENO, &in) != 0 || fstat(fd, &file) != 0) return false;
  return S_ISREG(in.st_mode) && in.st_dev == file.st_dev && in.st_ino == file.st_ino;
}

// Reads `fd` to its end, chunk by chunk, and stops as soon as the script
// or its current line has passed its bound; false with `error` (`name`
// names the script).
bool ReadAll(int fd, const std::string &name, std::string &text, std::string &error) {
  char buffer[kChunk];
  size_t line = 1;       // the line being read
  size_t lineBytes = 0;  // its bytes so far
  bool endsInCr = false;  // its last byte so far is a CR
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = name + ": cannot be read: " + Reason(errno);
      return false;
    }
    // The lines this chunk ends, then the start of the next one.
    const char *at = buffer, *const end = buffer + n;
    for (;;) {
      const char *lineEnd = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at)));
      const size_t bytes = size_t((lineEnd ? lineEnd : end) - at);
      lineBytes += bytes;
      if (bytes) endsInCr = at[bytes - 1] == '\r';
      // A CR before the LF (or the end) is part of the line break.
      if (lineBytes > kMaxLineBytes + (endsInCr ? 1 : 0)) {
        error = name + ":" + std::to_string(line) + ": longer than 64 KiB (" + std::to_string(kMaxLineBytes) +
                " bytes), the most a script line may hold";
        return false;
      }
      if (!lineEnd) break;
      ++line;
      lineBytes = 0;
      endsInCr = false;
      at = lineEnd + 1;
    }
    if (text.size() + size_t(n) > kMaxScriptBytes) {
      error = name + ": longer than 16 MiB (" + std::to_string(kMaxScriptBytes) +
              " bytes), the most a script may hold";
      return false;
    }
    text.append(buffer, size_t(n));
  }
}

}  // namespace

ClosedStreams GuardStandardStreams() {
  ClosedStreams closed;
  bool *flags[] = {&closed.in, &closed.out, &closed.err};
  for (int fd = 0; fd < 3; ++fd) {
    if (!IsClosed(fd)) continue;
    *flags[fd] = true;
    // The lowest free descriptor: this one.
    if (fd == STDIN_FILENO) {
      OpenEmptyStandardInput();
      continue;
    }
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) close(null);
  }
  return closed;
}

bool ReadScript(const std::string &path, const std::string &shownName, bool stdinClosed, std::string &text,
                std::string &error) {
  if (path.empty()) {
    if (!stdinClosed) return ReadAll(STDIN_FILENO, "<stdin>", text, error);
    error = "<stdin>: cannot be read: " + Reason(EBADF);
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = shownName + ": cannot be read: " + Reason(errno);
    return false;
  }
  // A name of the closed standard input (/dev/stdin, /dev/fd/0, ...).
  if (stdinClosed && IsClosedStandardInput(fd)) {
    close(fd);
    error = shownName + ": cannot be read: " + Reason(EBADF);
    return false;
  }
  const bool read = ReadAll(fd, shownName, text, error);
  close(fd);
  return read;
}

}  // namespace KVSHELL
