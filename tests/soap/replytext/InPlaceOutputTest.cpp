// Output that passes as it came stays where it lies; from the first byte
// that does not, it is built apart; what does not fit is owed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "InPlaceOutput.h"

namespace kv::wire::xml {
namespace {

TEST(InPlaceOutput, KeptInputStaysInPlace) {
  char buf[16] = "abcdef";
  InPlaceOutput out;
  out.Begin(buf);
  out.Keep(buf + 6);
  EXPECT_EQ(out.Give(sizeof buf), 6u);
  EXPECT_EQ(std::string(buf, 6), "abcdef");
  EXPECT_EQ(out.OwedSize(), 0u);
}

TEST(InPlaceOutput, ARepairBuildsTheRestApart) {
  char buf[16] = "a\r\nbc/>d";
  InPlaceOutput out;
  out.Begin(buf);
  out.Replace(buf + 1, buf + 3, "\n", 1);
  out.Replace(buf + 6, buf + 7, "&gt;", 4);
  out.Keep(buf + 8);
  const size_t len = out.Give(sizeof buf);
  EXPECT_EQ(std::string(buf, len), "a\nbc/&gt;d");
}

TEST(InPlaceOutput, WhatDoesNotFitIsOwedAndComesFirstNextTime) {
  char buf[8] = {'a', '&', 'b', 'c'};
  InPlaceOutput out;
  out.Begin(buf);
  out.Replace(buf + 1, buf + 2, "&amp;", 5);
  out.Keep(buf + 4);
  ASSERT_EQ(out.Give(4), 4u);
  EXPECT_EQ(std::string(buf, 4), "a&am");
  EXPECT_EQ(out.OwedSize(), 4u);  // "p;bc"
  // Owed output goes in front of the next input, which stays in place.
  char next[8] = {0, 0, 0, 0, 'x', 'y'};
  out.BeginAfterOwed(next);
  out.Keep(next + 6);
  ASSERT_EQ(out.Give(sizeof next), 6u);
  EXPECT_EQ(std::string(next, 6), "p;bcxy");
  // Or apart, before input that fills the buffer: that input is owed in
  // turn.
  char more[4] = {'&', 'z'};
  out.Begin(more);
  out.Replace(more, more + 1, "&amp;", 5);
  out.Keep(more + 2);
  ASSERT_EQ(out.Give(4), 4u);
  EXPECT_EQ(out.OwedSize(), 2u);  // ";z"
  char full[4] = {'1', '2', '3', '4'};
  out.Begin(full);
  out.Keep(full + 4);
  ASSERT_EQ(out.Give(4), 4u);
  EXPECT_EQ(std::string(full, 4), ";z12");
  EXPECT_EQ(out.OwedSize(), 2u);  // "34"
  char last[4] = {};
  out.Begin(last);
  ASSERT_EQ(out.Give(4), 2u);
  EXPECT_EQ(std::string(last, 2), "34");
}

TEST(InPlaceOutput, InputFromElsewhereGoesAfterWhatCameBefore) {
  char buf[16] = "abc";
  const char held[] = "de";
  InPlaceOutput out;
  out.Begin(buf);
  out.Keep(buf + 2);
  out.Drop(buf + 3);
  out.Elsewhere(held);
  out.Keep(held + 2);
  const size_t len = out.Give(sizeof buf);
  EXPECT_EQ(std::string(buf, len), "abde");
}

}  // namespace
}  // namespace kv::wire::xml
