// The attribute names of a start tag and of a reply, held to their bounds.
#include <gtest/gtest.h>

#include <string>

#include "AttributeSet.h"

namespace kv::wire::xml {
namespace {

using Added = AttributeSet::Added;

Added Add(AttributeSet &set, const std::string &name) { return set.Add(name.data(), name.size()); }

TEST(AttributeSet, EachTagHoldsANameOnceAndAtMost64) {
  AttributeSet set;
  set.Clear();
  set.StartElement();
  EXPECT_EQ(Add(set, "a"), Added::kOk);
  EXPECT_EQ(Add(set, "ab"), Added::kOk);
  EXPECT_EQ(Add(set, "a"), Added::kDuplicate);
  set.StartElement();
  EXPECT_EQ(Add(set, "a"), Added::kOk);  // another element
  set.StartElement();
  for (int i = 0; i < 64; ++i) ASSERT_EQ(Add(set, "n" + std::to_string(i % 40) + (i < 40 ? "" : "x")), Added::kOk);
  EXPECT_EQ(Add(set, "n0"), Added::kTooMany);
}

TEST(AttributeSet, AReplyHoldsAtMost256Names) {
  AttributeSet set;
  set.Clear();
  for (int i = 0; i < 255; ++i) {
    set.StartElement();
    ASSERT_EQ(Add(set, "n" + std::to_string(i)), Added::kOk);
    ASSERT_EQ(Add(set, "xsi:type"), Added::kOk);  // a name again counts once
  }
  set.StartElement();
  EXPECT_EQ(Add(set, "n0"), Added::kOk);
  EXPECT_EQ(Add(set, "new"), Added::kTooManyNames);
  set.Clear();  // a new reply
  set.StartElement();
  EXPECT_EQ(Add(set, "new"), Added::kOk);
}

}  // namespace
}  // namespace kv::wire::xml
