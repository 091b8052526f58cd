// One table of encoding names, for the declaration and the Content-Type.
#include <gtest/gtest.h>

#include <cstring>

#include "TextEncoding.h"

namespace kv::wire {
namespace {

TEST(TextEncoding, EveryNameOfTheThreeEncodingsIsRead) {
  const struct {
    const char *name;
    bool read;
    TextEncoding encoding;
  } kCases[] = {
      {"UTF-8", true, TextEncoding::kUtf8},        {"utf8", true, TextEncoding::kUtf8},
      {"csUTF8", true, TextEncoding::kUtf8},       {"US-ASCII", true, TextEncoding::kUsAscii},
      {"ascii", true, TextEncoding::kUsAscii},     {"ANSI_X3.4-1968", true, TextEncoding::kUsAscii},
      {"ISO-8859-1", true, TextEncoding::kLatin1}, {"latin-1", true, TextEncoding::kLatin1},
      {"L1", true, TextEncoding::kLatin1},         {"cp819", true, TextEncoding::kLatin1},
      {"csISOLatin1", true, TextEncoding::kLatin1}, {"iso-ir-100", true, TextEncoding::kLatin1},
      {"UTF-16", false, TextEncoding::kUtf8},      {"windows-1252", false, TextEncoding::kUtf8},
      {"ISO-8859-15", false, TextEncoding::kUtf8}, {"utf-8 ", false, TextEncoding::kUtf8},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    TextEncoding encoding = TextEncoding::kUtf8;
    EXPECT_EQ(FindTextEncoding(c.name, std::strlen(c.name), &encoding), c.read);
    EXPECT_EQ(encoding, c.encoding);
  }
  TextEncoding encoding;
  EXPECT_FALSE(FindTextEncoding("utf-8\0x", 7, &encoding));
}

}  // namespace
}  // namespace kv::wire
