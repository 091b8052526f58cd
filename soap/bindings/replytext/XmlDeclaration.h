// XmlDeclaration: reads an XML declaration after its "<?xml" and the blank
// after it, one byte at a time: version, encoding and standalone in this
// order (the last two may be left out), each a name, '=' and a quoted
// value, blanks between them and before "?>".
#pragma once

#include <cstddef>

#include "TextEncoding.h"

namespace kv::wire::xml {

class XmlDeclaration {
 public:
  enum class Step { kMore, kEnd, kMalformed, kUnknownEncoding };

  /// Starts a declaration.
  void Start() { *this = XmlDeclaration(); }
  /// Reads the next byte (a line end as '\n'); kEnd after the final '>'.
  Step Read(char c);
  /// The encoding the declaration named; false when it named none.
  bool Named(TextEncoding *encoding) const {
    if (named_) *encoding = encoding_;
    return named_;
  }

 private:
  enum class Expect { kName, kEquals, kQuote, kValue, kAfterValue, kGt };
  enum class Field { kNone, kVersion, kEncoding, kStandalone };
  static constexpr size_t kKept = 40;  // longer than any name of an encoding read

  Step Value(char c);

  Expect expect_ = Expect::kName;
  Field field_ = Field::kNone;  // the last pseudo-attribute named
  char quote_ = 0;
  // The name or value being read: its first kKept characters and how many came.
  char text_[kKept] = {};
  size_t size_ = 0;
  bool named_ = false;
  TextEncoding encoding_ = TextEncoding::kUtf8;
};

}  // namespace kv::wire::xml
