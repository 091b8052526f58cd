/*
 * Checks an XML declaration byte by byte. `expect_` says which token comes next, `field_` says
 * which pseudo-attribute was last named, and `text_` and `size_` gather the current name or value.
 * Read dispatches on `expect_` and hands bytes inside quotes to Value. Start must come first, and
 * reading should stop at any step other than kMore.
 */
#include "XmlDeclaration.h"

#include <cstring>

#include "XmlChars.h"

namespace kv::wire::xml {
namespace {

bool Is(const char *text, size_t size, const char *word) {
  return std::strlen(word) == size && std::memcmp(text, word, size) == 0;
}

}  // namespace

XmlDeclaration::Step XmlDeclaration::Read(char c) {
  const auto cp = static_cast<unsigned char>(c);
  const bool blank = IsSpace(cp);
  switch (expect_) {
    case Expect::kName:
      if (IsLetter(cp)) {
        // Ten letters is the longest name accepted, so a name never fills `text_`.
        if (size_ == sizeof "standalone" - 1) return Step::kMalformed;  // no name is longer
        text_[size_++] = c;
        return Step::kMore;
      }
      if (!size_) {
        // A '?' closes the declaration only after at least the version, so "<?xml ?>" is
        // malformed.
        if (c == '?' && field_ != Field::kNone) {
          expect_ = Expect::kGt;
          return Step::kMore;
        }
        return blank ? Step::kMore : Step::kMalformed;
      }
      if (!blank && c != '=') return Step::kMalformed;
      // These checks hold the order: encoding comes only after version, and standalone after
      // either.
      if (Is(text_, size_, "version") && field_ == Field::kNone)
        field_ = Field::kVersion;
      else if (Is(text_, size_, "encoding") && field_ == Field::kVersion)
        field_ = Field::kEncoding;
      else if (Is(text_, size_, "standalone") && (field_ == Field::kVersion || field_ == Field::kEncoding))
        field_ = Field::kStandalone;
      else
        return Step::kMalformed;
      size_ = 0;
      expect_ = c == '=' ? Expect::kQuote : Expect::kEquals;
      return Step::kMore;
    case Expect::kEquals:
      if (c == '=') expect_ = Expect::kQuote;
      return c == '=' || blank ? Step::kMore : Step::kMalformed;
    case Expect::kQuote:
      if (c == '"' || c == '\'') {
        quote_ = c;
        expect_ = Expect::kValue;
        return Step::kMore;
      }
      return blank ? Step::kMore : Step::kMalformed;
    case Expect::kValue:
      return Value(c);
    case Expect::kAfterValue:
      // A value must be followed by a blank or '?', so version='1.0'encoding= is malformed.
      if (blank) expect_ = Expect::kName;
      if (c == '?') expect_ = Expect::kGt;
      return blank || c == '?' ? Step::kMore : Step::kMalformed;
    case Expect::kGt:
      return c == '>' ? Step::kEnd : Step::kMalformed;
  }
  return Step::kMalformed;
}

// Version "1." and digits, an encoding's name (EncName), standalone "yes"
// or "no".
XmlDeclaration::Step XmlDeclaration::Value(char c) {
  const auto cp = static_cast<unsigned char>(c);
  if (c == quote_) {
    expect_ = Expect::kAfterValue;
    const size_t size = size_;
    size_ = 0;
    switch (field_) {
      case Field::kVersion:
        // The value is "1." and at least one digit: "1.0" passes with size 3, and "1." fails with
        // size 2.
        return size >= 3 ? Step::kMore : Step::kMalformed;
      case Field::kStandalone:
        return Is(text_, size, "yes") || Is(text_, size, "no") ? Step::kMore : Step::kMalformed;
      default:
        if (!size) return Step::kMalformed;
        // A name longer than kKept is kept only in part, so it is reported as unknown rather than
        // looked up.
        named_ = size <= kKept && FindTextEncoding(text_, size, &encoding_);
        return named_ ? Step::kMore : Step::kUnknownEncoding;
    }
  }
  bool fits = false;
  switch (field_) {
    case Field::kVersion:
      fits = size_ == 0 ? c == '1' : size_ == 1 ? c == '.' : IsDigit(cp);
      break;
    case Field::kEncoding:
      fits = IsLetter(cp) || (size_ && (IsDigit(cp) || c == '.' || c == '_' || c == '-'));
      break;
    default:
      fits = IsLetter(cp) && size_ < 3;
      break;
  }
  if (!fits) return Step::kMalformed;
  // Past kKept bytes only the count grows.
  if (size_ < kKept) text_[size_] = c;
  ++size_;
  return Step::kMore;
}

}  // namespace kv::wire::xml
