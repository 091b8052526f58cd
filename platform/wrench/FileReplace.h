// Replacing a file whole, safely beside other processes. A save first takes
// its turn at the file's directory (SaveTurn): saves of the files of one
// directory take turns across threads and processes from their read to
// their rename, by a lock on the directory itself (flock(2)), which no
// rename replaces and which leaves no file behind; a child forked while a
// turn is held holds nothing of it. Then the new bytes go to
// a temporary file of a name no other save uses, made beside the file
// (never through a link, FIFO or file standing there), private to its
// maker (0600) until it is given the old file's owner, group, mode and
// POSIX access control list, which is before its first byte; it is flushed
// to disk and renamed over the file, and the directory is flushed. A
// reader sees the old file or the new one, never a part, and takes no
// turn; a failure leaves the file as it was and no temporary file. A
// temporary file that a save killed on its way left behind is removed by
// the next save of that file.
#pragma once

#include <sys/types.h>

#include <string>

namespace WRENCH {

/// Seconds a save waits for its turn before it fails.
constexpr int kSaveTurnSeconds = 10;

/// What a replaced file keeps of the file it replaces.
struct FileKeep {
  bool existed = false;  // false: a new file, made as open() makes one
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  std::string acl;  // the "system.posix_acl_access" attribute; empty: none
};

/// A save's turn at the files of one directory, held until it is
/// destroyed.
class SaveTurn {
 public:
  SaveTurn() = default;
  ~SaveTurn();
  SaveTurn(const SaveTurn &) = delete;
  SaveTurn &operator=(const SaveTurn &) = delete;

  /// Takes the turn at the directory of `file` (which must exist), waiting
  /// at most kSaveTurnSeconds; false with the reason when it is not had.
  bool Take(const std::string &file, std::wstring &why);

 private:
  friend bool ReplaceFile(const SaveTurn &turn, const FileKeep &keep, const std::string &bytes, bool &replaced,
                          std::wstring &why);
  int dir_ = -1;
  std::string name_;  // the file's name in the directory
  std::string file_;
  struct InProcess *inProcess_ = nullptr;  // this process's turn, when held
};

/// What the open file `fd` is to keep when it is replaced; false with the
/// reason when it cannot be read.
bool ReadFileKeep(int fd, FileKeep &keep, std::wstring &why);

/// Replaces the file of `turn` (no symbolic link) with `bytes`, keeping
/// `keep`, while the turn is held; false with the reason ("cannot be
/// written: ...", "its owner and group 1000:1001 cannot be kept: Operation
/// not permitted") when it cannot. `replaced` says whether the new file
/// took the old one's place (a directory that cannot be flushed fails
/// after that).
bool ReplaceFile(const SaveTurn &turn, const FileKeep &keep, const std::string &bytes, bool &replaced,
                 std::wstring &why);

/// For tests: `name` gives the names a save tries for its temporary file
/// (`attempt` from 0; null: random names), and `step` is called after
/// each step of a save ("turn", "made", "kept", "written", "flushed",
/// "renamed"; null: none).
void SetReplaceHooks(std::string (*name)(const std::string &file, int attempt), void (*step)(const char *step));

}  // namespace WRENCH
