// The bulk scanners stop exactly where the byte-class table says, for all
// 256 bytes, at every place in a block of 16 and in the tail after it.
#include <gtest/gtest.h>

#include <string>

#include "ByteClass.h"
#include "ByteScan.h"

namespace kv::wire::xml {
namespace {

template <class Find, class Stops>
void ExpectStopsAsTheTable(Find find, Stops stops) {
  for (unsigned b = 0; b < 256; ++b) {
    for (size_t at : {size_t{0}, size_t{7}, size_t{15}, size_t{16}, size_t{21}}) {
      std::string text(24, 'a');
      text[at] = static_cast<char>(b);
      const char *found = find(text.data(), text.data() + text.size());
      ASSERT_EQ(found == text.data() + at, stops(static_cast<unsigned char>(b))) << "byte " << b << " at " << at;
      if (!stops(static_cast<unsigned char>(b))) ASSERT_EQ(found, text.data() + text.size());
    }
  }
}

// Every finder stops at the bytes no run of ordinary bytes holds (controls,
// blanks but the space, '\r', bytes from 0x80 on) and at the classes its
// state looks at, taken from the table.
bool StopsEverywhere(unsigned char b) {
  const ByteClass c = kByteClasses.of[b];
  return c == ByteClass::kControl || c == ByteClass::kReturn || c == ByteClass::kHigh ||
         (c == ByteClass::kBlank && b != ' ');
}

template <ByteClass... Classes>
bool StopsAt(unsigned char b) {
  return StopsEverywhere(b) || ((kByteClasses.of[b] == Classes) || ...);
}

TEST(ByteScan, EachFinderStopsAtItsClasses) {
  using C = ByteClass;
  ExpectStopsAsTheTable(scan::FindInText, StopsAt<C::kLt, C::kAmp, C::kSlash, C::kBracket>);
  ExpectStopsAsTheTable(scan::FindInValue, StopsAt<C::kQuote, C::kLt, C::kAmp, C::kSlash>);
  ExpectStopsAsTheTable(scan::FindInComment, [](unsigned char b) { return StopsEverywhere(b) || b == '-'; });
  ExpectStopsAsTheTable(scan::FindInCdata, StopsAt<C::kBracket, C::kSlash>);
  ExpectStopsAsTheTable(scan::FindInInstruction, StopsAt<C::kQuestion, C::kLt, C::kGt>);
  // A name goes on over the name bytes of the table, and stops at any other.
  ExpectStopsAsTheTable(scan::NameEnd, [](unsigned char b) { return !IsNameByte(kByteClasses.of[b]); });
}

TEST(ByteScan, NameBytesAreXmlNameCharacters) {
  for (unsigned b = 0; b < 0x80; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(ClassOf(b) == ByteClass::kNameStart, IsNameStart(b));
    EXPECT_EQ(IsNameByte(ClassOf(b)), IsNameChar(b));
  }
  for (unsigned b = 0x80; b < 0x100; ++b) EXPECT_EQ(ClassOf(b), ByteClass::kHigh);
}

TEST(ByteScan, SameStartComparesOnlyTheBytesAsked) {
  const char a[] = "abcdefghijklmnopq";
  const char b[] = "abcdefghXjklmnopq";
  EXPECT_TRUE(scan::SameStart16(a, b, 8));
  EXPECT_FALSE(scan::SameStart16(a, b, 9));
  EXPECT_FALSE(scan::SameStart16(a, b, 16));
  EXPECT_TRUE(scan::SameStart16(a, a, 16));
  EXPECT_TRUE(scan::SameStart16(a, b, 0));
}

}  // namespace
}  // namespace kv::wire::xml
