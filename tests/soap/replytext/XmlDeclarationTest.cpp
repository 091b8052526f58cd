// The XML declaration after "<?xml ": its fields in order, and the
// encodings the check reads.
#include <gtest/gtest.h>

#include <string>

#include "XmlDeclaration.h"

namespace kv::wire::xml {
namespace {

using Step = XmlDeclaration::Step;

// Reads `text` to its end; the last step.
Step Read(XmlDeclaration &declaration, const std::string &text) {
  declaration.Start();
  Step step = Step::kMore;
  for (char c : text) {
    step = declaration.Read(c);
    if (step != Step::kMore) break;
  }
  return step;
}

TEST(XmlDeclaration, ReadsItsFieldsInOrder) {
  const struct {
    std::string text;
    Step step;
    bool named;
    TextEncoding encoding;
  } kCases[] = {
      {"version=\"1.0\"?>", Step::kEnd, false, TextEncoding::kUtf8},
      {" version = '1.1'  encoding = 'ISO_8859-1'  standalone = 'yes' ?>", Step::kEnd, true, TextEncoding::kLatin1},
      {"version='1.0' encoding='us-ascii'?>", Step::kEnd, true, TextEncoding::kUsAscii},
      {"version='1.0' encoding='latin-1'?>", Step::kEnd, true, TextEncoding::kLatin1},
      {"version='1.0' standalone='no'?>", Step::kEnd, false, TextEncoding::kUtf8},
      {"version='1.0' encoding='UTF-16'?>", Step::kUnknownEncoding, false, TextEncoding::kUtf8},
      {"encoding='utf-8' version='1.0'?>", Step::kMalformed, false, TextEncoding::kUtf8},
      {"version='2.0'?>", Step::kMalformed, false, TextEncoding::kUtf8},
      {"version='1.'?>", Step::kMalformed, false, TextEncoding::kUtf8},
      {"version=\"1.0'?>", Step::kMalformed, false, TextEncoding::kUtf8},
      {"version='1.0'encoding='utf-8'?>", Step::kMalformed, false, TextEncoding::kUtf8},
      {"version='1.0' standalone='maybe'?>", Step::kMalformed, false, TextEncoding::kUtf8},
      {"version='1.0' encoding='-x'?>", Step::kMalformed, false, TextEncoding::kUtf8},
      {"?>", Step::kMalformed, false, TextEncoding::kUtf8},
      {"version='1.0'? >", Step::kMalformed, false, TextEncoding::kUtf8},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.text);
    XmlDeclaration declaration;
    EXPECT_EQ(Read(declaration, c.text), c.step);
    TextEncoding encoding = TextEncoding::kUtf8;
    EXPECT_EQ(declaration.Named(&encoding), c.named);
    EXPECT_EQ(encoding, c.encoding);
  }
}

}  // namespace
}  // namespace kv::wire::xml
