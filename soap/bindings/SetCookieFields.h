// SetCookieFields: the Set-Cookie fields of a reply's head, read from the
// bytes handed on to the runtime. The runtime gives a field's value without
// what it takes for blanks at its ends (bytes up to 0x20 and, as its chars
// are signed, every byte past 0x7F) and without the quotes around it, so
// a cookie's name and value are taken from these bytes instead. Each field
// the runtime reads is matched to the first one read here that the runtime
// reads alike.
//
// Lines are read as the runtime reads a head: a line ends at LF, a CR
// before it is dropped, a line followed by SP or HTAB goes on with it, a
// line ends at its first NUL; bytes up to 0x20 before the status line are
// skipped, and a blank line ends the head.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::wire {

class SetCookieFields {
 public:
  /// Starts a reply: what an earlier one left is dropped.
  void Start();
  /// Reads `size` bytes of the head as they are handed on, once the
  /// runtime has read all it was handed before.
  void Take(const char *data, std::size_t size);
  /// The bytes after the ':' of the first Set-Cookie field read here whose
  /// value the runtime reads as `value`; the fields before it are dropped.
  /// False, nothing dropped, when there is none. The view holds until the
  /// next Take.
  bool Match(const char *value, std::string_view &raw);
  /// True when a field could not be kept for want of memory.
  bool OutOfMemory() const { return outOfMemory_; }

 private:
  // The runtime's longest head line, its header buffer less the NUL.
  static constexpr std::size_t kMaxLine = 8191;
  enum class State { kLead, kLine, kLineEnd };

  // A logical line is whole: keeps it when it is a Set-Cookie field.
  void EndLine();

  State state_ = State::kLead;
  bool statusLine_ = true;  // the line being read is the head's first
  bool cr_ = false;         // the line's last byte so far is a CR
  bool tooLong_ = false;
  bool outOfMemory_ = false;
  std::size_t length_ = 0;
  char line_[kMaxLine + 1] = {};
  // The values kept from the last bytes handed on and not matched yet,
  // each after its length.
  std::string kept_;
  std::size_t next_ = 0;
};

}  // namespace kv::wire
