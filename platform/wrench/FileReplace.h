// Replacing a file whole, safely beside other processes: the new bytes go
// to a temporary file of a name no other save uses, made beside the file
// (never through a link, FIFO or file standing there), flushed to disk,
// given the old file's owner, group, mode and POSIX access control list,
// then renamed over the file. A reader sees the old file or the new one,
// never a part; a failure leaves the file as it was and no temporary file.
#pragma once

#include <sys/types.h>

#include <string>

namespace WRENCH {

/// What a replaced file keeps of the file it replaces.
struct FileKeep {
  bool existed = false;  // false: a new file, made as open() makes one
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  std::string acl;  // the "system.posix_acl_access" attribute; empty: none
};

/// What the open file `fd` is to keep when it is replaced; false with the
/// reason when it cannot be read.
bool ReadFileKeep(int fd, FileKeep &keep, std::wstring &why);

/// Replaces the file `file` (no symbolic link) with `bytes`, keeping
/// `keep`; false with the reason ("cannot be written: ...", "its owner and
/// group 1000:1001 cannot be kept: Operation not permitted") and the file
/// left as it was when it cannot.
bool ReplaceFile(const std::string &file, const FileKeep &keep, const std::string &bytes, std::wstring &why);

}  // namespace WRENCH
