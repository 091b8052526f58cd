// HeadLines: the bytes of a reply's final head, from its status line to
// the empty line that ends it, held to RFC 9110's field grammar as far as
// the runtime cannot tell: no NUL, no CR but before a line feed, and no
// other control byte but HTAB in the status line or in a field (the
// runtime cuts a line at a NUL, so "Content-Length: 5\0, 7" would be read
// as 5). A line may end in a bare LF, as the runtime reads it. Blanks and
// line ends before the status line are the runtime's to skip; any other
// control byte there is refused.
#pragma once

#include <cstddef>

namespace kv::wire {

/// True for a control byte no line of a head may hold: below 0x20 but HTAB,
/// and DEL (a CR only as the start of a line end).
bool IsRefusedControl(unsigned char c);
/// True for a byte that may stand before a status line, which the runtime
/// skips: a space, HTAB, CR or LF.
inline bool IsBlankBeforeStatus(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class HeadLines {
 public:
  /// Starts a head.
  void Start() { state_ = State::kBefore; }
  /// Reads `size` bytes of the head at `data`; false when they hold a byte
  /// that is refused. Bytes after the head's end are not read.
  bool Read(const char *data, std::size_t size);
  /// True once the empty line that ends the head was read.
  bool Ended() const { return state_ == State::kEnded; }

 private:
  enum class State { kBefore, kLine, kCr, kLineStart, kEndCr, kEnded, kRefused };
  State state_ = State::kBefore;
};

}  // namespace kv::wire
