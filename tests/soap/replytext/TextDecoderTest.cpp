// One character from a byte from 0x80 on, in each encoding the check reads.
#include <gtest/gtest.h>

#include <string>

#include "TextDecoder.h"

namespace kv::wire::xml {
namespace {

using Kind = Decoded::Kind;

TEST(TextDecoder, ReadsOneCharacterOrSaysWhyNot) {
  const struct {
    const char *name;
    TextEncoding encoding;
    std::string bytes;
    Kind kind;
    size_t size;     // input bytes taken
    std::string out;  // what a repair hands on
  } kCases[] = {
      {"two bytes", TextEncoding::kUtf8, "\xC3\xA9x", Kind::kChar, 2, ""},
      {"three bytes", TextEncoding::kUtf8, "\xE4\xB8\xAD", Kind::kChar, 3, ""},
      {"four bytes", TextEncoding::kUtf8, "\xF0\x9F\x98\x80", Kind::kChar, 4, ""},
      {"cut after its first byte", TextEncoding::kUtf8, "\xE4", Kind::kPartial, 0, ""},
      {"cut after two of four", TextEncoding::kUtf8, "\xF0\x9F", Kind::kPartial, 0, ""},
      {"a tail byte alone", TextEncoding::kUtf8, "\x80x", Kind::kRepaired, 1, "\xEF\xBF\xBD"},
      {"a lead byte then ASCII", TextEncoding::kUtf8, "\xC3(", Kind::kRepaired, 1, "\xEF\xBF\xBD"},
      {"a sequence broken after two bytes", TextEncoding::kUtf8, "\xE4\xB8z", Kind::kRepaired, 2, "\xEF\xBF\xBD"},
      {"overlong '/'", TextEncoding::kUtf8, "\xC0\xAF", Kind::kRepaired, 1, "\xEF\xBF\xBD"},
      {"a surrogate", TextEncoding::kUtf8, "\xED\xA0\x80", Kind::kRepaired, 1, "\xEF\xBF\xBD"},
      {"past U+10FFFF", TextEncoding::kUtf8, "\xF4\x90\x80\x80", Kind::kRepaired, 1, "\xEF\xBF\xBD"},
      {"U+FFFE", TextEncoding::kUtf8, "\xEF\xBF\xBE", Kind::kForbidden, 3, ""},
      {"U+FFFF", TextEncoding::kUtf8, "\xEF\xBF\xBF", Kind::kForbidden, 3, ""},
      {"ISO-8859-1", TextEncoding::kLatin1, "\xE9", Kind::kRepaired, 1, "\xC3\xA9"},
      {"ISO-8859-1, a C1 control", TextEncoding::kLatin1, "\x85", Kind::kRepaired, 1, "\xC2\x85"},
      {"US-ASCII", TextEncoding::kUsAscii, "\xC3\xA9", Kind::kNotAscii, 1, ""},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    const Decoded d = DecodeHigh(c.encoding, c.bytes.data(), c.bytes.data() + c.bytes.size());
    EXPECT_EQ(d.kind, c.kind);
    if (c.kind == Kind::kPartial) continue;
    EXPECT_EQ(d.size, c.size);
    if (c.kind == Kind::kRepaired) EXPECT_EQ(std::string(d.out, d.outSize), c.out);
  }
}

TEST(TextDecoder, ARunOfValidCharactersIsSkippedWhole) {
  const std::string text = "\xE5\xB7\xA1\xE8\xA7\x86\xC3\xA9<\xE4";
  EXPECT_EQ(SkipValidUtf8(text.data(), text.data() + text.size()), text.data() + 8);
  const std::string invalid = "\xC3(";
  EXPECT_EQ(SkipValidUtf8(invalid.data(), invalid.data() + invalid.size()), invalid.data());
  const std::string forbidden = "\xEF\xBF\xBF";
  EXPECT_EQ(SkipValidUtf8(forbidden.data(), forbidden.data() + 3), forbidden.data());
}

TEST(TextDecoder, EncodesEveryLength) {
  char out[4];
  EXPECT_EQ(std::string(out, EncodeUtf8(0x41, out)), "A");
  EXPECT_EQ(std::string(out, EncodeUtf8(0xE9, out)), "\xC3\xA9");
  EXPECT_EQ(std::string(out, EncodeUtf8(0x4E2D, out)), "\xE4\xB8\xAD");
  EXPECT_EQ(std::string(out, EncodeUtf8(0x1F600, out)), "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace kv::wire::xml
