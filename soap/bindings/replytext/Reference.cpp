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
  if (size_ >= kKept || !(IsLetter(b) || IsDigit(b) || c == '#')) return Step::kMalformed;
  // A zero that is a character reference's only digit so far goes when
  // another digit follows.
  const size_t prefix = size_ >= 2 && text_[1] == 'x' ? 2 : 1;
  if (text_[0] == '#' && size_ == prefix + 1 && text_[prefix] == '0' && IsHexDigit(c)) --size_;
  text_[size_++] = c;
  if (length_ <= kKept) ++length_;
  return Step::kMore;
}

Reference::Refers Reference::What() const {
  static const char *const kPredefined[] = {"lt", "gt", "amp", "quot", "apos"};
  for (const char *name : kPredefined)
    if (std::strlen(name) == size_ && std::memcmp(name, text_, size_) == 0) return Refers::kEntity;
  if (!size_ || text_[0] != '#') return Refers::kUndeclared;
  const bool hex = size_ > 1 && text_[1] == 'x';
  const size_t from = hex ? 2 : 1;
  if (from == size_) return Refers::kBadNumber;
  uint64_t value = 0;
  for (size_t i = from; i < size_; ++i) {
    const char c = text_[i];
    if (!(hex ? IsHexDigit(c) : IsDigit(static_cast<unsigned char>(c)))) return Refers::kBadNumber;
    const unsigned digit = IsDigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0x110000) value = 0x110000;
  }
  cp_ = static_cast<uint32_t>(value);
  return Refers::kCharacter;
}

}  // namespace kv::wire::xml
