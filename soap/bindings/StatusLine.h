// StatusLine: the one reading of an HTTP status line, for a reply's first
// line, every interim line and the final one: "HTTP/" digit "." digit, a
// space, a status of three digits from 100 on, and then the line's end or
// a space before the reason, which is not read. The runtime reads more
// leniently (any text before the first blank, a number of any length, a
// tab after it); a line it could take for a status otherwise is no status
// line here.
#pragma once

#include <cstddef>

namespace kv::wire {

struct StatusLine {
  /// kControl: where the line stops being a status line stands a control
  /// byte that no head line may hold (HeadLines.h), a CR not followed by LF
  /// among them.
  enum class Kind { kPartial, kNone, kControl, kStatus };
  Kind kind = Kind::kPartial;
  int status = 0;

  /// A status line of an interim response: 1xx other than 101, which is
  /// final.
  bool Interim() const { return kind == Kind::kStatus && status < 200 && status != 101; }
};

/// Reads the start of a line as it arrives: the `size` bytes at `line`,
/// whose line end (LF or CR LF) may be among them or still to come;
/// kPartial while they cannot tell.
StatusLine ReadStatusLine(const char *line, std::size_t size);

/// Reads a whole line as the runtime keeps it, without its line end.
StatusLine ReadStatusLine(const char *line);

}  // namespace kv::wire
