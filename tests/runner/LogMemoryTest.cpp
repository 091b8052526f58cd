// The log when memory runs out while it opens its file: on the writing
// thread, the flusher, Flush or a change of root.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationFailure.h"
#include "wrench/LogMsg.h"

namespace {

std::vector<std::string> ReadLines(const std::string &path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The entries collected are dropped, as an entry without memory is; nothing
// is thrown, and the next entry opens the file. A trace entry waits for the
// flusher, so Flush finds it unless the flusher was quicker: then it is
// tried again.
TEST(LogMsg, NoMemoryToOpenTheFileDropsWhatWasCollected) {
  const std::string root = ::testing::TempDir() + "kv_log_memory_root";
  const std::string path = root + "/log/log.log";
  for (const bool flush : {true, false}) {
    SCOPED_TRACE(flush ? "Flush" : "SetInstallRoot");
    bool failed = false;
    for (int attempt = 0; attempt < 100 && !failed; ++attempt) {
      std::remove(path.c_str());
      WRENCH::CLogMsg::SetInstallRoot(root);  // the next write opens the file
      WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, L"collected");
      bool threw = false;
      kv::test::FailAllocation(1);
      try {
        if (flush)
          WRENCH::CLogMsg::Flush();
        else
          WRENCH::CLogMsg::SetInstallRoot(root);
      } catch (...) {
        threw = true;
      }
      failed = kv::test::AllocationFailed();
      kv::test::FailAllocation(0);
      EXPECT_FALSE(threw);
    }
    ASSERT_TRUE(failed) << "the flusher wrote the entry every time";
    EXPECT_TRUE(ReadLines(path).empty());
    WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"after");
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" [2] after"), std::string::npos) << lines[0];
  }
}

}  // namespace
