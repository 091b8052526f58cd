// A reference after its '&': what it refers to and how long it is.
#include <gtest/gtest.h>

#include <string>

#include "Reference.h"

namespace kv::wire::xml {
namespace {

using Refers = Reference::Refers;

TEST(Reference, ReadsWhatItRefersTo) {
  const struct {
    std::string text;  // up to and with its ';'
    Refers refers;
    uint32_t cp;
    size_t length;
  } kCases[] = {
      {"amp;", Refers::kEntity, 0, 3},
      {"apos;", Refers::kEntity, 0, 4},
      {"#60;", Refers::kCharacter, 60, 3},
      {"#x4E2D;", Refers::kCharacter, 0x4E2D, 6},
      {"#x1F600;", Refers::kCharacter, 0x1F600, 7},
      {"#x0000000000000000000000026;", Refers::kCharacter, 0x26, 7},
      {"#0000065;", Refers::kCharacter, 65, 7},
      {"#x110000;", Refers::kCharacter, 0x110000, 7},
      {"#99999999999;", Refers::kCharacter, 0x110000, 7},
      {"#999999999999;", Refers::kCharacter, 0x110000, 7},
      {"#x12345678901234;", Refers::kCharacter, 0x110000, 7},
      {"nbsp;", Refers::kUndeclared, 0, 4},
      {"LT;", Refers::kUndeclared, 0, 2},
      {"a-b.c_d:e;", Refers::kUndeclared, 0, 7},
      {"\xC3\xA9;", Refers::kUndeclared, 0, 2},
      {"a-very-long-entity-name;", Refers::kUndeclared, 0, 7},
      {";", Refers::kMalformed, 0, 0},
      {"1a;", Refers::kMalformed, 0, 2},
      {"-a;", Refers::kMalformed, 0, 2},
      {"#;", Refers::kBadNumber, 0, 1},
      {"#x;", Refers::kBadNumber, 0, 2},
      {"#X41;", Refers::kBadNumber, 0, 4},
      {"#12a;", Refers::kBadNumber, 0, 4},
      {"#1234567890123a;", Refers::kBadNumber, 0, 7},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.text);
    Reference reference;
    reference.Start();
    for (size_t i = 0; i + 1 < c.text.size(); ++i) ASSERT_EQ(reference.Read(c.text[i]), Reference::Step::kMore);
    ASSERT_EQ(reference.Read(';'), Reference::Step::kEnd);
    EXPECT_EQ(reference.What(), c.refers);
    if (c.refers == Refers::kCharacter) EXPECT_EQ(reference.cp(), c.cp);
    EXPECT_EQ(reference.Length(6), c.length);
  }
}

TEST(Reference, RefusesWhatNoReferenceHolds) {
  for (const std::string text : {"a b", "a<", "#1-", "a#"}) {
    SCOPED_TRACE(text);
    Reference reference;
    reference.Start();
    Reference::Step step = Reference::Step::kMore;
    for (char c : text)
      if ((step = reference.Read(c)) != Reference::Step::kMore) break;
    EXPECT_EQ(step, Reference::Step::kMalformed);
  }
}

}  // namespace
}  // namespace kv::wire::xml
