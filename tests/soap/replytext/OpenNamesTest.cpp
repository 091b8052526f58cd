// The open elements' names: begun in parts, pushed, compared, popped.
#include <gtest/gtest.h>

#include <string>

#include "OpenNames.h"

namespace kv::wire::xml {
namespace {

std::string Top(const OpenNames &names) { return std::string(names.Top(), names.TopSize()); }

TEST(OpenNames, NamesArePushedAndPoppedInnermostLast) {
  OpenNames names;
  names.Begin();
  names.Append("SOAP-ENV:", 9);
  names.Append("Envelope", 8);
  EXPECT_EQ(std::string(names.Name(), names.NameSize()), "SOAP-ENV:Envelope");
  names.Push();
  const std::string longName(5000, 'n');  // as long as it came
  names.Begin();
  names.Append(longName.data(), longName.size());
  names.Push();
  names.Begin();
  names.Append("empty", 5);  // an empty element: begun, never pushed
  names.Begin();
  const char padded[] = "b\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0";
  names.Append(padded, 1, true);
  names.Push();
  EXPECT_EQ(names.Depth(), 3u);
  EXPECT_EQ(Top(names), "b");
  names.Pop();
  EXPECT_EQ(Top(names), longName);
  names.Pop();
  EXPECT_EQ(Top(names), "SOAP-ENV:Envelope");
  names.Pop();
  EXPECT_EQ(names.Depth(), 0u);
}

}  // namespace
}  // namespace kv::wire::xml
