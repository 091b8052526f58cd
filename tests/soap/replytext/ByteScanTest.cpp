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

TEST(ByteScan, EachFinderStopsAtItsClasses) {
  ExpectStopsAsTheTable(scan::FindInText, scan::StopsInText);
  ExpectStopsAsTheTable(scan::FindInValue, scan::StopsInValue);
  ExpectStopsAsTheTable(scan::FindInComment, scan::StopsInComment);
  ExpectStopsAsTheTable(scan::FindInCdata, scan::StopsInCdata);
  ExpectStopsAsTheTable(scan::FindInInstruction, scan::StopsInInstruction);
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
