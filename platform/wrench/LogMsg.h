// The client's log: one UTF-8 line per entry in "log/log.log" under the
// installation root. Safe to call from any thread; entries keep call order.
// Entries of level LV_DEBUG and more severe are written to the file when
// LogMsg returns; trace entries within a fraction of a second (or with the
// next more severe entry, Flush, a change of root or the end of the
// process). The file is opened for appending and every write ends at a line
// end, so that processes sharing the file never split each other's lines:
// they take turns (flock), and a write cut short (a full disk, a file-size
// limit) leaves no line for the next entry to join, which begins with the
// line end the cut one lacked. A turn held for over a tenth of a second (a
// stopped process) is not waited for: the entries go out in one write all
// the same, and later ones do not wait for it again until a try takes it.
// An entry is always one line that reads back as its text was: the text is
// escaped as a transcript field is (wrench/TextEscape.h: '\' doubled,
// control and format characters as "\r", "\n", "\x1b", "\u202e", ...; '"'
// kept), and a text longer than kMaxLoggedChars is cut there and ends in
// "\... (cut: N characters)". Opening the file never waits: a log that is
// neither a regular file nor a device (a FIFO) is not opened, nor is a
// symbolic link (it is not followed). A log that cannot be opened or
// written (a full disk) is named with the reason on standard error (in one
// write), once for a root; its entries are dropped, as is an entry for
// which there is no memory. The file stays open: when it is deleted or
// renamed while the process runs, entries go on into the old file. Without
// a thread to write trace entries later (none can be started) they are
// written at once.
#pragma once

#include <string>

namespace WRENCH {

/// Log levels; a lower number is more severe.
enum loglv {
  LV_FATAL = 1,
  LV_ERROR = 2,
  LV_WARN = 3,
  LV_INFO = 4,
  LV_DEBUG = 5,
  LV_TRACE = 6,
};

class CLogMsg {
 public:
  /// Characters of one entry's text that are written.
  static constexpr size_t kMaxLoggedChars = 4096;

  /// Appends one entry: time stamp, level and the text as UTF-8, made one
  /// line (see above).
  static void LogMsg(loglv level, const wchar_t *text);

  /// The directory under which "log/log.log" is kept. Defaults to
  /// $KV_INSTALL_ROOT, else the directory of the running program. Changing
  /// it closes the current file; the next entry opens the new one.
  static void SetInstallRoot(const std::string &dir);
  static std::string GetInstallRoot();
  /// Writes the entries not yet in the file.
  static void Flush();
  /// Full path of the log file under the current root.
  static std::string GetLogPath();
  /// `text` as an entry writes it: escaped and cut (see above).
  static std::wstring OneLine(const std::wstring &text);
};

}  // namespace WRENCH
