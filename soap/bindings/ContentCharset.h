// ContentCharset: the encoding that the charset parameter of a Content-Type
// gives the XML text it labels. The value is read by the media-type grammar
// of RFC 9110: a type and subtype, then parameters whose values are tokens
// or quoted strings, parameter names and the charset compared without
// regard to case. The text can be read in UTF-8, US-ASCII and ISO-8859-1,
// each under its registered names (and "utf8", "ascii", "latin-1"); any
// other charset, a value that breaks the
// grammar and two different charsets are refused with a reason. The names
// are those of TextEncoding.h, as for an XML declaration. One object reads
// one value at a time.
#pragma once

#include <cstddef>

#include "TextEncoding.h"

namespace kv::wire {

class ContentCharset {
 public:
  /// Reads the Content-Type `value` (null or blank: none was sent);
  /// `subject` names it in a refusal ("The reply's Content-Type"). False
  /// when the text it labels cannot be read; Refusal() then says why.
  bool Read(const char *value, const char *subject);
  /// The encoding the charset read names; UTF-8 when it named none.
  TextEncoding Encoding() const { return encoding_; }
  /// True when the value named a charset the text can be read in.
  bool Named() const { return named_; }
  /// Why the last value read was refused; null when it was not.
  const char *Refusal() const { return refused_ ? refusal_ : nullptr; }

 private:
  bool Refuse(const char *subject, const char *why);
  bool Unreadable(const char *subject, const char *name, size_t size);

  TextEncoding encoding_ = TextEncoding::kUtf8;
  bool named_ = false;
  bool refused_ = false;
  char refusal_[224] = {};
};

}  // namespace kv::wire
