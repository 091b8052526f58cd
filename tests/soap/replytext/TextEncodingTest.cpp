// One table of encoding names, for the declaration and the Content-Type,
// held to ICU's list of the IANA names of each encoding.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/uenum.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "TextEncoding.h"

namespace kv::wire {
namespace {

// The IANA names ICU gives the encoding `converter`.
std::vector<std::string> IanaNames(const char *converter) {
  std::vector<std::string> names;
  UErrorCode status = U_ZERO_ERROR;
  UEnumeration *list = ucnv_openStandardNames(converter, "IANA", &status);
  while (const char *name = U_SUCCESS(status) ? uenum_next(list, nullptr, &status) : nullptr) names.push_back(name);
  uenum_close(list);
  return names;
}

std::string Cased(std::string name, int (*to)(int)) {
  for (char &c : name) c = static_cast<char>(to(static_cast<unsigned char>(c)));
  return name;
}

TEST(TextEncoding, EveryIanaNameOfTheThreeEncodingsIsRead) {
  const struct {
    const char *converter;
    bool read;
    TextEncoding encoding;
    std::vector<std::string> more;  // spellings beside the IANA names
  } kCases[] = {
      {"UTF-8", true, TextEncoding::kUtf8, {"utf8", "csUTF8"}},
      {"US-ASCII", true, TextEncoding::kUsAscii, {}},
      {"ISO-8859-1", true, TextEncoding::kLatin1, {"latin-1", "ISO_8859-1"}},
      {"UTF-16", false, TextEncoding::kUtf8, {"utf-8 ", "utf-8\t"}},
      {"windows-1252", false, TextEncoding::kUtf8, {}},
      {"ISO-8859-15", false, TextEncoding::kUtf8, {}},
  };
  for (const auto &c : kCases) {
    std::vector<std::string> names = IanaNames(c.converter);
    ASSERT_FALSE(names.empty()) << c.converter;
    names.insert(names.end(), c.more.begin(), c.more.end());
    for (const std::string &name : names) {
      for (const std::string &spelling : {name, Cased(name, ::toupper), Cased(name, ::tolower)}) {
        SCOPED_TRACE(spelling);
        TextEncoding encoding = TextEncoding::kUtf8;
        EXPECT_EQ(FindTextEncoding(spelling.data(), spelling.size(), &encoding), c.read);
        EXPECT_EQ(encoding, c.encoding);
      }
    }
  }
  TextEncoding encoding;
  EXPECT_FALSE(FindTextEncoding("utf-8\0x", 7, &encoding));
}

}  // namespace
}  // namespace kv::wire
