// What a call returns for a reply that is not a SOAP envelope: the HTTP
// status, recorded under the fault code "SOAP-ENV:Server"; an empty 200 is
// "no data"; a reply cut in its head is never taken for its status.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "LoopbackServer.h"
#include "Proxies.h"
#include "ScriptedServer.h"
#include "WireTestUtil.h"

namespace kv::test {
namespace {

struct Result {
  int code;
  std::string faultCode;
  std::string faultText;
  std::string detail;
};

// `reply` at once, or its head at once and then its body `piece` bytes at a
// time.
Result Call(const std::string &reply, size_t piece = 0) {
  const size_t bodyAt = reply.find("\r\n\r\n") + 4;
  ScriptedServer server(piece ? ScriptedServer::Trickle(reply.substr(0, bodyAt), reply.substr(bodyAt), piece,
                                                        std::chrono::milliseconds(1))
                              : ScriptedServer::AtOnce(reply),
                        false);
  VXClashRuleWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);
  UseUtf8(proxy);
  proxy.recv_timeout = 5;
  std::string url = server.Url();
  proxy.soap_endpoint = url.c_str();
  CLASHRULE__listClashRules request;
  CLASHRULE__listClashRulesResponse response;
  Result r;
  r.code = proxy.listClashRules(&request, &response);
  const char **code = soap_faultcode(&proxy);
  r.faultCode = code && *code ? *code : "";
  r.faultText = proxy.soap_fault_string() ? proxy.soap_fault_string() : "";
  r.detail = proxy.soap_fault_detail() ? proxy.soap_fault_detail() : "";
  return r;
}

const std::string kHtml = "<html><head><title>Error</title></head><body><h1>Bad gateway</h1></body></html>";

TEST(HttpStatus, BodyThatIsNoEnvelopeGivesTheStatus) {
  struct Case {
    int status;
    std::string body;
    std::string type;
    int code;  // the call's result
  } kCases[] = {
      {400, kHtml, "text/html", 400},
      {500, kHtml, "text/html", 500},
      {200, kHtml, "text/html", 200},
      {500, "Internal Server Error", "text/plain", 500},
      // Text that is no XML where the status says success: the body is the
      // fault.
      {200, "not xml at all", "text/plain", SOAP_SYNTAX_ERROR},
      {500, "<error>no envelope</error>", "text/xml", 500},
      {400, "", "text/html", 400},
      {500, "", "text/xml", 500},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    Result r = Call(LoopbackServer::Http(c.status, c.body, "", c.type));
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.faultCode, "SOAP-ENV:Server");
  }
}

// A body of success with no element at all (blanks, a comment, an XML
// declaration) is named as such, whether it comes at once or in pieces.
TEST(HttpStatus, BodyWithoutElementIsNamed) {
  for (const std::string body : {std::string(" \r\n\t "), std::string("<!-- nothing -->"),
                                 std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
                                 std::string("<?xml version=\"1.0\"?><!-- c --><?pi x?> ")}) {
    for (const size_t piece : {0, 1, 7}) {
      SCOPED_TRACE(body + ", pieces of " + std::to_string(piece) + " bytes (0: at once)");
      Result r = Call(LoopbackServer::Http(200, body, "", "text/xml"), piece);
      EXPECT_EQ(r.code, 200);
      EXPECT_EQ(r.faultCode, "SOAP-ENV:Server");
      EXPECT_EQ(r.faultText, "The HTTP 200 reply's body holds no element");
    }
  }
}

// Every fault text a proxy keeps is its own: another proxy's call on the
// same thread leaves it as it was, and it outlives the thread that made it.
TEST(HttpStatus, AFaultTextIsTheProxysOwn) {
  const auto call = [](VXClashRuleWebServiceSoapBindingProxy &proxy, int status) {
    ScriptedServer server(ScriptedServer::AtOnce(LoopbackServer::Http(status, "<!-- c -->", "", "text/xml")), false);
    const std::string url = server.Url();
    proxy.recv_timeout = 5;
    proxy.soap_endpoint = url.c_str();
    CLASHRULE__listClashRules request;
    CLASHRULE__listClashRulesResponse response;
    EXPECT_EQ(proxy.listClashRules(&request, &response), status);
    proxy.soap_endpoint = nullptr;
  };
  const auto text = [](VXClashRuleWebServiceSoapBindingProxy &proxy) {
    return std::string(proxy.soap_fault_string() ? proxy.soap_fault_string() : "");
  };
  VXClashRuleWebServiceSoapBindingProxy first(SOAP_ENC_MTOM), second(SOAP_ENC_MTOM);
  call(first, 200);
  call(second, 202);
  EXPECT_EQ(text(first), "The HTTP 200 reply's body holds no element");
  EXPECT_EQ(text(second), "The HTTP 202 reply's body holds no element");
  // A thread after it may get the ended thread's storage.
  VXClashRuleWebServiceSoapBindingProxy made(SOAP_ENC_MTOM), later(SOAP_ENC_MTOM);
  std::thread([&] { call(made, 201); }).join();
  std::thread([&] { call(later, 203); }).join();
  EXPECT_EQ(text(made), "The HTTP 201 reply's body holds no element");
  EXPECT_EQ(text(later), "The HTTP 203 reply's body holds no element");
}

// Any three digits the status line may hold: past 599 too, with a SOAP
// fault in the body or not, a status read as "HTTP Error" with the body as
// the detail.
TEST(HttpStatus, OtherStatusesAreReportedUnderTheServerCode) {
  const std::string fault = LoopbackServer::Envelope(
      "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>[1000] busy</faultstring></SOAP-ENV:Fault>");
  struct Case {
    int status;
    std::string body;
    std::string type;
    std::string reply = "";  // the whole reply, else one with a Content-Length
  } kCases[] = {
      {302, kHtml, "text/html"}, {404, kHtml, "text/html"}, {503, kHtml, "text/html"},
      {600, kHtml, "text/html"}, {999, kHtml, "text/html"}, {999, fault, "text/xml; charset=utf-8"},
      {650, fault, "text/xml; charset=utf-8"},
      // The runtime unchunks these bodies itself.
      {404, "hello world", "text/plain",
       "HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked;x=1\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"},
      {404, "hello world", "text/plain",
       "HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(20, '0') + "5\r\nhello\r\n" +
           std::string(20, '0') + "6\r\n world\r\n" + std::string(20, '0') + "\r\n\r\n"},
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.type + " " + c.reply);
    Result r = Call(!c.reply.empty() ? c.reply
                                     : LoopbackServer::Http(c.status, c.body,
                                                            c.status == 302 ? "Location: http://127.0.0.1:9/x\r\n" : "",
                                                            c.type));
    EXPECT_EQ(r.code, c.status);
    EXPECT_EQ(r.faultCode, "SOAP-ENV:Server");
    EXPECT_EQ(r.faultText, "HTTP Error");
    EXPECT_EQ(r.detail, c.body);
  }
}

// The status is three digits after "HTTP/x.y ". The runtime takes any
// number there, cut to 16 bits: 65736 was a 200, 20 its "out of memory",
// and a status of four digits read the body as a reply (chunked, without
// end). Interim responses (1xx but 101) before the final one are skipped,
// their headers unread; a line longer than the runtime reads is named.
TEST(HttpStatus, StatusLineIsReadByItsGrammar) {
  const std::string body = LoopbackServer::Envelope("<ns:listClashRulesResponse xmlns:ns=\"http://clash.ws.ruvu/\"/>");
  const std::string plain = "Content-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  char size[16];
  std::snprintf(size, sizeof size, "%zx", body.size());
  const std::string chunked =
      "Content-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
  const std::string longLine = "A line of the reply's HTTP head is longer than 8190 bytes";
  struct Case {
    std::string line;
    bool good;
    int code = SOAP_HTTP_ERROR;
    std::string text = "The reply's first line is no HTTP status line";
  } kCases[] = {
      {"HTTP/1.1 200 OK", true},
      {"HTTP/1.0 200 OK", true},
      {"HTTP/1.1 200", true},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK", true},
      {"HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200 OK", true},
      {"HTTP/1.1 102 Processing\r\n\r\n\r\n HTTP/1.1 200 OK", true},
      {"HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n"
       "HTTP/1.1 199\nContent-Length: 3\nTransfer-Encoding: chunked\n\nHTTP/1.1 200 OK",
       true},
      {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\nHTTP/1.1 200 OK", false, 101, "HTTP Error"},
      {"HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 2000 OK", false, SOAP_HTTP_ERROR,
       "The reply's interim (1xx) response is followed by no HTTP status line"},
      // Lines the runtime would skip as a 100, before a good reply.
      {"GARBAGE 100 x\r\n\r\nHTTP/1.1 200 OK", false},
      {"http/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK", false},
      {"HTTP/2 100\r\n\r\nHTTP/1.1 200 OK", false},
      {"HTTP/1.1 100\tC\r\n\r\nHTTP/1.1 200 OK", false},
      {"HTTP/1.1 0100 x\r\n\r\nHTTP/1.1 200 OK", false},
      {"HTTP/1.1 200 " + std::string(2034, 'a') + "\nX-Line-Ends-In: LF", false, SOAP_HDR,
       "The reply's first line is longer than 2046 bytes"},
      {"HTTP/1.1 200 OK\r\nX-Long: " + std::string(9000, 'a'), false, SOAP_HDR, longLine},
      {"HTTP/1.1 103 Early Hints\r\nLink: " + std::string(9000, 'a') + "\r\n\r\nHTTP/1.1 200 OK", false, SOAP_HDR,
       longLine},
      {"HTTP/1.1 200 " + std::string(3000, 'a'), false, SOAP_HDR, "The reply's first line is longer than 2046 bytes"},
      {"HTTP/1.1 2000 OK", false},
      {"HTTP/1.1 1000 OK", false},
      {"HTTP/1.1 65736 OK", false},
      {"HTTP/1.1 20 OK", false},
      {"HTTP/1.1 099 OK", false},
      {"HTTP/1.1 -200 OK", false},
      {"HTTP/1.1 200x OK", false},
      {"HTTP/1.1  200 OK", false},
      {"HTT.1 200 OK", false},
      {"http/1.1 200 OK", false},
      {"HTTP/11 200 OK", false},
  };
  for (const Case &c : kCases) {
    for (const std::string &rest : {plain, chunked}) {
      SCOPED_TRACE(c.line + (&rest == &plain ? " (length)" : " (chunked)"));
      Result r = Call(c.line + "\r\n" + rest);
      if (c.good) {
        EXPECT_EQ(r.code, SOAP_OK);
        continue;
      }
      EXPECT_EQ(r.code, c.code);
      EXPECT_EQ(r.faultCode, "SOAP-ENV:Server");
      EXPECT_EQ(r.faultText, c.text);
    }
  }
}

// An error page with a head line longer than the runtime reads after its
// Content-Length: the head is refused, and what the runtime had read of the
// body by then is no detail of that fault, whether the body comes at once
// or in pieces of 1 or 7 bytes.
TEST(HttpStatus, RefusedHeadHasNoDetailHoweverTheBodyComes) {
  const std::string reply = "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " +
                            std::to_string(kHtml.size()) + "\r\nX: " + std::string(8188, 'a') + "\r\n\r\n" + kHtml;
  for (const size_t piece : {0, 1, 7}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece) + " bytes (0: at once)");
    Result r = Call(reply, piece);
    EXPECT_EQ(r.code, SOAP_HDR);
    EXPECT_EQ(r.faultText, "A line of the reply's HTTP head is longer than 8190 bytes");
    EXPECT_EQ(r.detail, "");
  }
}

// After an interim response comes another response. Handed on alone, a
// MIME package or an envelope there would be read as a reply without a
// head, where the runtime reads the same bytes as a second head.
TEST(HttpStatus, InterimResponseFollowedByNoStatusLineIsRefused) {
  const std::string body = LoopbackServer::Envelope("<ns:listClashRulesResponse xmlns:ns=\"http://clash.ws.ruvu/\"/>");
  const std::string package = "--B\r\nContent-Type: text/xml\r\n\r\n" + body + "\r\n--B--\r\n";
  for (const std::string &rest : {package, body, "XTTP/1.1 200 OK\r\n\r\n" + body}) {
    for (const char *interim : {"HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 102 Processing\r\n\r\n\r\n"}) {
      SCOPED_TRACE(interim + rest.substr(0, 10));
      Result r = Call(interim + rest);
      EXPECT_EQ(r.code, SOAP_HTTP_ERROR);
      EXPECT_EQ(r.faultCode, "SOAP-ENV:Server");
      EXPECT_EQ(r.faultText, "The reply's interim (1xx) response is followed by no HTTP status line");
    }
  }
}

// A body that cannot be inflated whole is no envelope, but not for want
// of one: the call says how its compressed data broke, unless the status
// already tells a failure and the body is no fault. A fault is inflated to
// its stream's end as a response is. Alike at once and in pieces of 1 and 7
// bytes.
TEST(HttpStatus, BodyThatCannotBeInflatedSaysWhy) {
  const std::string body = LoopbackServer::Envelope("<ns:listClashRulesResponse xmlns:ns=\"http://clash.ws.ruvu/\"/>");
  const std::string fault = LoopbackServer::Envelope(
      "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>no rule</faultstring></SOAP-ENV:Fault>");
  const std::string gzipFault = LoopbackServer::Gzip(fault);
  std::string badCrcFault = gzipFault;
  badCrcFault[badCrcFault.size() - 6] ^= 1;
  std::string badAdlerFault = LoopbackServer::Deflate(fault, false);
  badAdlerFault.back() ^= 1;
  const std::string gzip = LoopbackServer::Gzip(body);
  const std::string half = gzip.substr(0, gzip.size() / 2);
  std::string badCrc = gzip;
  badCrc[badCrc.size() - 6] ^= 1;
  const std::string zlib = LoopbackServer::Deflate(body, false);
  std::string badAdler = zlib;
  badAdler.back() ^= 1;
  const std::string noAdler = zlib.substr(0, zlib.size() - 4);
  char size[16];
  std::snprintf(size, sizeof size, "%zx", half.size());
  char noAdlerSize[16];
  std::snprintf(noAdlerSize, sizeof noAdlerSize, "%zx", noAdler.size());
  // A body of two gzip members whose second is broken.
  const std::string first = LoopbackServer::Gzip(body.substr(0, 50));
  const std::string second = LoopbackServer::Gzip(body.substr(50));
  std::string secondBadCrc = second;
  secondBadCrc[secondBadCrc.size() - 6] ^= 1;
  std::string secondBadLength = second;
  secondBadLength[secondBadLength.size() - 2] ^= 1;
  const std::string cut = "The reply ended inside its compressed data";
  const std::string trailer = "The reply's gzip trailer is missing or does not match its data";
  struct Case {
    const char *name;
    std::string reply;
    int code;
    std::string text;
  } kCases[] = {
      {"gzip cut in the middle", LoopbackServer::Http(200, half, "Content-Encoding: gzip\r\n"), SOAP_ZLIB_ERROR, cut},
      {"the same, ended by the close",
       "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n" + half,
       SOAP_ZLIB_ERROR, cut},
      {"the same, in HTTP chunks",
       "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
           std::string(size) + "\r\n" + half + "\r\n0\r\n\r\n",
       SOAP_ZLIB_ERROR, cut},
      {"zlib data cut in the middle",
       LoopbackServer::Http(200, zlib.substr(0, zlib.size() / 2), "Content-Encoding: deflate\r\n"), SOAP_ZLIB_ERROR,
       cut},
      // zlib reads a member's trailer as part of it.
      {"gzip without its trailer",
       LoopbackServer::Http(200, gzip.substr(0, gzip.size() - 8), "Content-Encoding: gzip\r\n"), SOAP_ZLIB_ERROR,
       cut},
      {"gzip whose CRC does not match", LoopbackServer::Http(200, badCrc, "Content-Encoding: gzip\r\n"),
       SOAP_ZLIB_ERROR, trailer},
      // A zlib stream is whole with its Adler-32 only.
      {"zlib data without its checksum", LoopbackServer::Http(200, noAdler, "Content-Encoding: deflate\r\n"),
       SOAP_ZLIB_ERROR, cut},
      {"zlib data without its checksum and last byte",
       LoopbackServer::Http(200, zlib.substr(0, zlib.size() - 5), "Content-Encoding: deflate\r\n"), SOAP_ZLIB_ERROR,
       cut},
      {"the same, ended by the close",
       "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: deflate\r\nConnection: close\r\n\r\n" +
           noAdler,
       SOAP_ZLIB_ERROR, cut},
      {"the same, in HTTP chunks",
       "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n" +
           std::string(noAdlerSize) + "\r\n" + noAdler + "\r\n0\r\n\r\n",
       SOAP_ZLIB_ERROR, cut},
      {"zlib data whose checksum does not match",
       LoopbackServer::Http(200, badAdler, "Content-Encoding: deflate\r\n"), SOAP_ZLIB_ERROR,
       "The reply's compressed data is broken: incorrect data check"},
      {"gzip data labelled deflate", LoopbackServer::Http(200, gzip, "Content-Encoding: deflate\r\n"),
       SOAP_ZLIB_ERROR, "The reply's compressed data is broken: invalid block type"},
      {"a second gzip member whose CRC does not match",
       LoopbackServer::Http(200, first + secondBadCrc, "Content-Encoding: gzip\r\n"), SOAP_ZLIB_ERROR, trailer},
      {"a second gzip member whose length does not match",
       LoopbackServer::Http(200, first + secondBadLength, "Content-Encoding: gzip\r\n"), SOAP_ZLIB_ERROR, trailer},
      {"a second gzip member cut in the middle",
       LoopbackServer::Http(200, first + second.substr(0, second.size() / 2), "Content-Encoding: gzip\r\n"),
       SOAP_ZLIB_ERROR, cut},
      {"a second gzip member cut in its trailer",
       LoopbackServer::Http(200, first + second.substr(0, second.size() - 3), "Content-Encoding: gzip\r\n"),
       SOAP_ZLIB_ERROR, cut},
      {"the same, in HTTP chunks",
       "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
           [](const std::string &data) {
             char hex[16];
             std::snprintf(hex, sizeof hex, "%zx", data.size());
             return std::string(hex) + "\r\n" + data + "\r\n0\r\n\r\n";
           }(first + second.substr(0, second.size() - 3)),
       SOAP_ZLIB_ERROR, cut},
      {"bytes after a gzip member that begin no member",
       LoopbackServer::Http(200, LoopbackServer::Gzip(body) + "\r\n\r\n", "Content-Encoding: gzip\r\n"),
       SOAP_ZLIB_ERROR, "The reply's compressed data is broken: incorrect header check"},
      {"a gzip body of one byte", LoopbackServer::Http(200, gzip.substr(0, 1), "Content-Encoding: gzip\r\n"),
       SOAP_ZLIB_ERROR, cut},
      {"bytes that are no deflate data",
       LoopbackServer::Http(200, std::string(40, 'x'), "Content-Encoding: deflate\r\n"), SOAP_ZLIB_ERROR,
       "The reply's compressed data is broken: invalid stored block lengths"},
      {"gzip cut in the middle, status 500", LoopbackServer::Http(500, half, "Content-Encoding: gzip\r\n"), 500,
       "HTTP Error"},
      {"a gzip fault whose CRC does not match", LoopbackServer::Http(500, badCrcFault, "Content-Encoding: gzip\r\n"),
       SOAP_ZLIB_ERROR, trailer},
      {"the same, status 200", LoopbackServer::Http(200, badCrcFault, "Content-Encoding: gzip\r\n"), SOAP_ZLIB_ERROR,
       trailer},
      {"a gzip fault without its trailer",
       LoopbackServer::Http(500, gzipFault.substr(0, gzipFault.size() - 8), "Content-Encoding: gzip\r\n"),
       SOAP_ZLIB_ERROR, cut},
      {"a zlib fault whose checksum does not match",
       LoopbackServer::Http(500, badAdlerFault, "Content-Encoding: deflate\r\n"), SOAP_ZLIB_ERROR,
       "The reply's compressed data is broken: incorrect data check"},
      {"a zlib fault without its checksum",
       LoopbackServer::Http(500, badAdlerFault.substr(0, badAdlerFault.size() - 4), "Content-Encoding: deflate\r\n"),
       SOAP_ZLIB_ERROR, cut},
  };
  for (const Case &c : kCases) {
    for (const size_t piece : {0, 1, 7}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece) + " bytes (0: at once)");
      Result r = Call(c.reply, piece);
      EXPECT_EQ(r.code, c.code);
      EXPECT_EQ(r.faultCode, "SOAP-ENV:Server");
      EXPECT_EQ(r.faultText, c.text);
    }
  }
}

TEST(HttpStatus, EmptyOkIsNoData) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
  for (const std::string &reply :
       {head + "Content-Length: 0\r\n\r\n", head + "Connection: close\r\n\r\n",
        head + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", head + "Content-Encoding: gzip\r\nContent-Length: 0\r\n\r\n",
        head + "Content-Encoding: deflate\r\nConnection: close\r\n\r\n"}) {
    SCOPED_TRACE(reply);
    Result r = Call(reply);
    EXPECT_EQ(r.code, SOAP_NO_DATA);
    EXPECT_EQ(r.faultCode, "SOAP-ENV:Server");
  }
}

TEST(HttpStatus, ReplyCutInItsHeadIsNotItsStatus) {
  for (const std::string &reply : {std::string("HTTP/1.1 200 OK\r\n"), std::string("HTTP/1.1 200 OK\r\nContent-Ty"),
                                   std::string("HTTP/1.1 200"), std::string("HTTP/1.1 500 Internal Error\r\n")}) {
    SCOPED_TRACE(reply);
    Result r = Call(reply);
    EXPECT_NE(r.code, SOAP_OK);
    EXPECT_NE(r.code, 200);
    EXPECT_NE(r.code, 500);
    EXPECT_EQ(r.code, SOAP_EOF);
  }
}

}  // namespace
}  // namespace kv::test
