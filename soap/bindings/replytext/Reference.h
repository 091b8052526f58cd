// Reference: reads an entity or character reference after its '&', one
// byte at a time, up to its ';', and says what it refers to. Leading zeros
// of a character reference are dropped as they come, so any number of
// them is read; a number of any length is read, one past U+10FFFF as
// 0x110000; an entity's name of any length is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::wire::xml {

class Reference {
 public:
  enum class Step { kMore, kEnd, kMalformed };
  enum class Refers {
    kEntity,     // one of the five XML predefines
    kCharacter,  // a character, in cp() (0x110000 for a number past U+10FFFF)
    kUndeclared,  // an entity no DTD declares
    kBadNumber,  // '#' and no decimal or hexadecimal number
    kMalformed,  // no name ("&;", "&1a;")
  };

  /// Starts a reference after its '&'.
  void Start() { *this = Reference(); }
  /// Reads the next byte; kEnd at the ';', kMalformed at a byte that goes
  /// on no name or number.
  Step Read(char c);
  /// What the reference read refers to.
  Refers What() const;
  uint32_t cp() const { return cp_; }
  /// The characters between '&' and ';', counted up to `bound` + 1.
  size_t Length(size_t bound) const { return length_ < bound + 1 ? length_ : bound + 1; }

 private:
  static constexpr size_t kKept = 12;  // the longest reference read, once leading zeros are dropped
  char text_[kKept] = {};
  size_t size_ = 0;
  size_t length_ = 0;
  bool past_ = false;     // more characters came than are kept
  bool badPast_ = false;  // one of them is no digit of the number
  mutable uint32_t cp_ = 0;
};

}  // namespace kv::wire::xml
