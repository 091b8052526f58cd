// Texts a request carries: one holding a character that XML 1.0 does not
// allow fails the run before a connection is made, with a record that
// names the character; every character XML allows goes out as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "NetCalls.h"
#include "RecordingSession.h"
#include "RequestTextFields.h"
#include "wrench/TextConvert.h"

namespace kv::test {
namespace {

using KEEL::WEB::WebServError;

class RequestTextTest : public ::testing::Test {
 protected:
  void SetUp() override { session.defaultAddr = L"127.0.0.1:" + std::to_wstring(server.Port()); }

  LoopbackServer server;
  RecordingSession session;
};

std::wstring Around(wchar_t c) { return std::wstring(L"a") + c + L"b"; }

TEST_F(RequestTextTest, TextXmlCannotCarryFailsTheRunBeforeAnythingIsSent) {
  const struct {
    const char *name;
    std::wstring text;
    const char *what;  // as the record names it, and where
  } kTests[] = {
      {"U+0001", Around(0x1), "U+0001 (character 2 of 3)"},
      {"U+0008", Around(0x8), "U+0008 (character 2 of 3)"},
      {"vertical tab", Around(0xB), "U+000B (character 2 of 3)"},
      {"U+001F", Around(0x1F), "U+001F (character 2 of 3)"},
      {"NUL inside", Around(0x0), "U+0000 (character 2 of 3)"},
      {"NUL at the end", std::wstring(L"ab\0", 3), "U+0000 (character 3 of 3)"},
      {"a lone NUL", std::wstring(1, L'\0'), "U+0000 (character 1 of 1)"},
      {"U+FFFE", Around(0xFFFE), "U+FFFE (character 2 of 3)"},
      {"U+FFFF", Around(0xFFFF), "U+FFFF (character 2 of 3)"},
      {"a high surrogate", Around(0xD800), "U+D800 (character 2 of 3)"},
      {"a low surrogate", Around(0xDFFF), "U+DFFF (character 2 of 3)"},
      {"past U+10FFFF", Around(0x110000), "the value 0x110000 (character 2 of 3)"},
      {"a negative value", Around(static_cast<wchar_t>(-1)), "the value 0xFFFFFFFF (character 2 of 3)"},
      {"the first of two", L"\uE000" + Around(0x2) + Around(0xFFFE), "U+0002 (character 3 of 7)"},
  };
  for (const RequestTextField &field : RequestTextFields()) {
    for (const auto &t : kTests) {
      SCOPED_TRACE(std::string(field.name) + ", " + t.name);
      std::unique_ptr<KEEL::WEB::IWebRunner> runner = field.make(t.text);
      runner->SetServSession(&session);
      const int attempts = netcalls::AllAttempts();
      session.Take();
      LogCapture log;
      EXPECT_FALSE(runner->RunServ());
      EXPECT_EQ(netcalls::AllAttempts(), attempts);
      // Nothing was sent: the session's store and lock are not touched.
      EXPECT_EQ(session.Take(), std::vector<std::string>{"GetDefaultServAddr"});
      WebServError e;
      runner->GetServError(e);
      EXPECT_EQ(e.code, SOAP_CLI_FAULT);
      EXPECT_TRUE(e.isClientFault);
      EXPECT_EQ(e.faultCode, L"SOAP-ENV:Client");
      EXPECT_EQ(WRENCH::ConvertGBKToUtf8(e.faultMessage),
                std::string("The request was not sent: one of its texts holds ") + t.what +
                    ", which XML 1.0 cannot carry");
      EXPECT_EQ(log.Lines().size(), 7u);
      // The input keeps the text: a second run is refused too.
      EXPECT_FALSE(runner->RunServ());
      EXPECT_EQ(netcalls::AllAttempts(), attempts);
    }
  }
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RequestTextTest, EveryCharacterXmlAllowsGoesOutAsItIs) {
  // Tab and line feed stand as they are in element text; a carriage return
  // goes as a reference, as a parser would read a raw one as a line feed.
  const std::wstring text = L"tab\t lf\n crlf\r\n cr\r é中 \U0010FFFF\uE000\uFFFD\u0085\u007F <&>\"' ]]> end";
  const std::string sent =
      ">tab\t lf\n crlf&#xD;\n cr&#xD; \xC3\xA9\xE4\xB8\xAD \xF4\x8F\xBF\xBF\xEE\x80\x80\xEF\xBF\xBD\xC2\x85"
      "&#x7F; &lt;&amp;&gt;\"' ]]&gt; end<";
  for (const RequestTextField &field : RequestTextFields()) {
    SCOPED_TRACE(field.name);
    std::unique_ptr<KEEL::WEB::IWebRunner> runner = field.make(text);
    runner->SetServSession(&session);
    runner->RunServ();  // the server answers 500
    const std::string body = server.LastRequest().body;
    EXPECT_NE(body.find(sent), std::string::npos) << body;
  }
}

}  // namespace
}  // namespace kv::test
