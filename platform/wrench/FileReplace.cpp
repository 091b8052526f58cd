#include "wrench/FileReplace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "wrench/TextConvert.h"

namespace WRENCH {
namespace {

constexpr const char *kAcl = "system.posix_acl_access";

std::wstring ErrnoText(int error) { return UTF8ToUnicode(std::strerror(error)); }

// Whether `error` says the file system keeps no such attribute.
bool NoAttribute(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

// A name beside `file` that no other save picks: random, tried once.
std::string TemporaryName(const std::string &file) {
  unsigned char random[8] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (size_t i = 0; i < sizeof random; ++i) random[i] ^= static_cast<unsigned char>((now >> (8 * i)) ^ getpid());
  }
  char hex[17];
  for (size_t i = 0; i < sizeof random; ++i) std::snprintf(hex + 2 * i, 3, "%02x", random[i]);
  return file + "." + hex + ".tmp";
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

bool ReplaceFile(const std::string &file, const FileKeep &keep, const std::string &bytes, std::wstring &why) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    temp = TemporaryName(file);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = L"cannot be written: the temporary file " + PathToWide(temp) + L" cannot be made: " + ErrnoText(errno);
    return false;
  }
  std::wstring kept;
  int error = 0;
  if (!Keep(fd, keep, kept))
    error = -1;
  else if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
    error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (!error) return true;
  why = error < 0 ? kept : L"cannot be written: " + ErrnoText(error);
  ::unlink(temp.c_str());
  return false;
}

}  // namespace WRENCH
