// ContentCharset: the encoding that the charset parameter of a Content-Type
// gives the XML text it labels. The value is read by the media-type grammar
// of RFC 9110: a type and subtype, then parameters whose values are tokens
// or quoted strings, parameter names and the charset compared without
// regard to case. The text can be read in UTF-8, in US-ASCII (read as
// UTF-8, which it is a part of) and in ISO-8859-1, each under its registered
// names (and "utf8", "latin-1"); any other charset, a value that breaks the
// grammar and two different charsets are refused with a reason. One object
// reads one value at a time.
#pragma once

#include <cstddef>

namespace kv::wire {

class ContentCharset {
 public:
  /// Reads the Content-Type `value` (null or blank: none was sent);
  /// `subject` names it in a refusal ("The reply's Content-Type"). False
  /// when the text it labels cannot be read; Refusal() then says why.
  bool Read(const char *value, const char *subject);
  /// True when the charset read is ISO-8859-1.
  bool Latin1() const { return latin1_; }
  /// True when the value named a charset the text can be read in.
  bool Named() const { return named_; }
  /// Why the last value read was refused; null when it was not.
  const char *Refusal() const { return refused_ ? refusal_ : nullptr; }

 private:
  bool Refuse(const char *subject, const char *why);
  bool Unreadable(const char *subject, const char *name, size_t size);

  bool latin1_ = false;
  bool named_ = false;
  bool refused_ = false;
  char refusal_[224] = {};
};

}  // namespace kv::wire
