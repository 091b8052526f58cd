#include "Reference.h"

#include <cstring>

#include "XmlChars.h"

namespace kv::wire::xml {
namespace {

bool IsHexDigit(char c) { return IsDigit(static_cast<unsigned char>(c)) || (static_cast<unsigned>(c | 0x20) - 'a' < 6u); }

}  // namespace

Reference::Step Reference::Read(char c) {
  if (c == ';') return Step::kEnd;
  const auto b = static_cast<unsigned char>(c);
  const bool number = size_ > 0 && text_[0] == '#';
  // A name's bytes (those from 0x80 on among them), or '#' and a number.
  if (number ? !(IsLetter(b) || IsDigit(b))
             : !(IsLetter(b) || IsDigit(b) || b >= 0x80 || c == '-' || c == '.' || c == '_' || c == ':' ||
                 (c == '#' && size_ == 0)))
    return Step::kMalformed;
  // A zero that is a character reference's only digit so far goes when
  // another digit of its number follows (not an 'x': "&#0x41;" is no hex
  // reference).
  const bool hex = size_ >= 2 && text_[1] == 'x';
  const size_t prefix = hex ? 2 : 1;
  if (number && size_ == prefix + 1 && text_[prefix] == '0' && (hex ? IsHexDigit(c) : IsDigit(b))) --size_;
  if (size_ < kKept) {
    text_[size_++] = c;
  } else {
    past_ = true;
    if (number && !(text_[1] == 'x' ? IsHexDigit(c) : IsDigit(b))) badPast_ = true;
  }
  if (length_ <= kKept) ++length_;
  return Step::kMore;
}

Reference::Refers Reference::What() const {
  static const char *const kPredefined[] = {"lt", "gt", "amp", "quot", "apos"};
  for (const char *name : kPredefined)
    if (std::strlen(name) == size_ && std::memcmp(name, text_, size_) == 0) return Refers::kEntity;
  if (!size_) return Refers::kMalformed;
  if (text_[0] != '#') {
    const auto first = static_cast<unsigned char>(text_[0]);
    return IsLetter(first) || first >= 0x80 || first == '_' || first == ':' ? Refers::kUndeclared : Refers::kMalformed;
  }
  const bool hex = size_ > 1 && text_[1] == 'x';
  const size_t from = hex ? 2 : 1;
  if (from == size_ || badPast_) return Refers::kBadNumber;
  uint64_t value = 0;
  for (size_t i = from; i < size_; ++i) {
    const char c = text_[i];
    if (!(hex ? IsHexDigit(c) : IsDigit(static_cast<unsigned char>(c)))) return Refers::kBadNumber;
    const unsigned digit = IsDigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0x110000) value = 0x110000;
  }
  // More digits than are kept, none of them a leading zero: past U+10FFFF.
  cp_ = past_ ? 0x110000 : static_cast<uint32_t>(value);
  return Refers::kCharacter;
}

}  // namespace kv::wire::xml
