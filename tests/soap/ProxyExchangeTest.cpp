// The HTTP exchange of a proxy: faults, redirects, compression, cookies and
// broken replies, each from a recorded reply.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "EngineCookies.h"
#include "LoopbackServer.h"
#include "MemoryReply.h"
#include "Proxies.h"
#include "SetCookie.h"
#include "WireTestUtil.h"

namespace kv::test {
namespace {

// A namespace attribute binding the CLASHRULE prefix to the clash service's URI, starting with a
// space so it can be appended straight after an element name inside a start tag.
const std::string kClashNs = std::string(" xmlns:CLASHRULE=\"") + kv::wire::kClashAreaUri + "\"";

struct FaultCase {
  const char *name;
  std::string reply;
  int expectedResult;
  const char *expectedText;
};

// Builds a status-500 reply whose envelope holds a SOAP 1.1 Fault with faultcode prefix:code.
// `detail` is inserted as raw XML after the faultstring, and the prefix is passed to Envelope as
// well.
std::string Soap11Fault(const std::string &prefix, const std::string &code, const std::string &text,
                        const std::string &detail = "") {
  return LoopbackServer::Http(
      500, LoopbackServer::Envelope("<" + prefix + ":Fault><faultcode>" + prefix + ":" + code +
                                        "</faultcode><faultstring>" + text + "</faultstring>" + detail +
                                        "</" + prefix + ":Fault>",
                                    prefix));
}

// Builds a SOAP 1.2 fault by hand: Code/Value holds prefix:code, with a fixed Subcode app:Detail
// and the text under Reason/Text. It is sent as application/soap+xml so the reply is read as SOAP
// 1.2.
std::string Soap12Fault(const std::string &prefix, const std::string &code, const std::string &text) {
  const std::string env = "http://www.w3.org/2003/05/soap-envelope";
  std::string body = "<?xml version=\"1.0\"?><" + prefix + ":Envelope xmlns:" + prefix + "=\"" + env + "\"><" +
                     prefix + ":Body><" + prefix + ":Fault><" + prefix + ":Code><" + prefix + ":Value>" + prefix +
                     ":" + code + "</" + prefix + ":Value><" + prefix + ":Subcode><" + prefix +
                     ":Value>app:Detail</" + prefix + ":Value></" + prefix + ":Subcode></" + prefix + ":Code><" +
                     prefix + ":Reason><" + prefix + ":Text xml:lang=\"en\">" + text + "</" + prefix + ":Text></" +
                     prefix + ":Reason></" + prefix + ":Fault></" + prefix + ":Body></" + prefix + ":Envelope>";
  return LoopbackServer::Http(500, body, "", "application/soap+xml; charset=utf-8");
}

// The proxy keeps only the endpoint's character pointer, so the string must live through the call.
// A temporary such as server.Url("/") passed here lasts until the caller's full expression ends,
// which includes the call.
int ListRules(VXClashRuleWebServiceSoapBindingProxy &proxy, const std::string &endpoint,
              CLASHRULE__listClashRulesResponse *response) {
  UseUtf8(proxy);
  proxy.soap_endpoint = endpoint.c_str();
  CLASHRULE__listClashRules request;
  return proxy.listClashRules(&request, response);
}

// The fault code decides the result. Server and 1.2 Receiver give SOAP_SVR_FAULT, Client and
// Sender give SOAP_CLI_FAULT, and a dotted code such as Server.userException matches none of the
// named codes and gives SOAP_FAULT.
TEST(ProxyExchange, FaultsGiveTheirResultCodeAndText) {
  const FaultCase kCases[] = {
      {"soap 1.1 server", Soap11Fault("SOAP-ENV", "Server", "rule store down"), SOAP_SVR_FAULT, "rule store down"},
      {"soap 1.1 client", Soap11Fault("SOAP-ENV", "Client", "bad rule"), SOAP_CLI_FAULT, "bad rule"},
      {"soap: prefix server", Soap11Fault("soap", "Server", "prefixed"), SOAP_SVR_FAULT, "prefixed"},
      {"chinese text", Soap11Fault("soap", "Server", "规则不存在"), SOAP_SVR_FAULT, "规则不存在"},
      {"must understand", Soap11Fault("SOAP-ENV", "MustUnderstand", "mu"), SOAP_MUSTUNDERSTAND, "mu"},
      {"version mismatch", Soap11Fault("SOAP-ENV", "VersionMismatch", "vm"), SOAP_VERSIONMISMATCH, "vm"},
      {"other code", Soap11Fault("SOAP-ENV", "Server.userException", "dotted"), SOAP_FAULT, "dotted"},
      {"soap 1.2 receiver", Soap12Fault("env", "Receiver", "busy"), SOAP_SVR_FAULT, "busy"},
      {"soap 1.2 sender", Soap12Fault("SOAP-ENV", "Sender", "wrong"), SOAP_CLI_FAULT, "wrong"},
  };
  LoopbackServer server;
  for (const FaultCase &c : kCases) {
    SCOPED_TRACE(c.name);
    server.Reply(c.reply);
    // A fresh proxy for each case, so no fault string from an earlier case can satisfy the check.
    VXClashRuleWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);
    CLASHRULE__listClashRulesResponse response;
    EXPECT_EQ(ListRules(proxy, server.Url("/"), &response), c.expectedResult);
    ASSERT_NE(proxy.soap_fault_string(), nullptr);
    EXPECT_STREQ(proxy.soap_fault_string(), c.expectedText);
  }
}

// The detail element is decoded into the typed member for its namespace. The clash URI fills
// CLASHRULE__Exception_; the second half uses the device proxy with the pathwalk URI and expects
// DEVICE__Exception_.
TEST(ProxyExchange, FaultDetailLandsInTheServiceExceptionMember) {
  LoopbackServer server;
  server.Reply(Soap11Fault("SOAP-ENV", "Server", "x",
                           "<detail><CLASHRULE:Exception" + kClashNs +
                               "><message>规则已被删除</message></CLASHRULE:Exception></detail>"));
  VXClashRuleWebServiceSoapBindingProxy clash;
  CLASHRULE__listClashRulesResponse response;
  ASSERT_EQ(ListRules(clash, server.Url("/"), &response), SOAP_SVR_FAULT);
  const SOAP_ENV__Detail *detail = clash.soap_fault()->detail;
  ASSERT_NE(detail, nullptr);
  const CLASHRULE__Exception *exception = detail->CLASHRULE__Exception_;
  ASSERT_NE(exception, nullptr);
  ASSERT_NE(exception->message, nullptr);
  EXPECT_EQ(*exception->message, "规则已被删除");

  server.Reply(Soap11Fault("SOAP-ENV", "Server", "x",
                           std::string("<detail><DEVICE:Exception xmlns:DEVICE=\"") + kv::wire::kPathwalkAreaUri +
                               "\"><message>no device</message></DEVICE:Exception></detail>"));
  VXBeingExtractedDeviceWebServiceSoapBindingProxy device;
  device.soap_endpoint = nullptr;
  // The URL is held in a named string because soap_endpoint keeps only a pointer into it.
  std::string url = server.Url("/");
  device.soap_endpoint = url.c_str();
  DEVICE__listDevice listRequest;
  DEVICE__listDeviceResponse listResponse;
  ASSERT_EQ(device.listDevice(&listRequest, &listResponse), SOAP_SVR_FAULT);
  const SOAP_ENV__Detail *deviceDetail = device.soap_fault()->detail;
  ASSERT_NE(deviceDetail, nullptr);
  ASSERT_NE(deviceDetail->DEVICE__Exception_, nullptr);
  EXPECT_EQ(*deviceDetail->DEVICE__Exception_->message, "no device");
  // Once the typed member takes the element, the generic fault member is expected to stay empty.
  EXPECT_EQ(deviceDetail->fault, nullptr);
}

// The redirect is not followed. The call returns the 302 status and leaves the Location value in
// proxy.endpoint.
TEST(ProxyExchange, RedirectReportsTheStatusAndLocation) {
  LoopbackServer server;
  server.Reply("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/RUVU/other\r\nContent-Length: 0\r\n"
               "Connection: close\r\n\r\n");
  VXClashRuleWebServiceSoapBindingProxy proxy;
  CLASHRULE__listClashRulesResponse response;
  EXPECT_EQ(ListRules(proxy, server.Url("/"), &response), 302);
  EXPECT_STREQ(proxy.endpoint, "http://127.0.0.1:9/RUVU/other");
}

TEST(ProxyExchange, GzipReplyIsDecoded) {
  LoopbackServer server;
  std::string body = LoopbackServer::Envelope("<CLASHRULE:listClashRulesResponse" + kClashNs +
                                              "><return><ruleName>压缩</ruleName></return>"
                                              "</CLASHRULE:listClashRulesResponse>");
  server.Reply(LoopbackServer::Http(200, LoopbackServer::Gzip(body), "Content-Encoding: gzip\r\n"));
  VXClashRuleWebServiceSoapBindingProxy proxy;
  CLASHRULE__listClashRulesResponse response;
  ASSERT_EQ(ListRules(proxy, server.Url("/"), &response), SOAP_OK);
  ASSERT_EQ(response.return_.size(), 1u);
  EXPECT_EQ(*response.return_[0]->ruleName, "压缩");
  // The request is also checked for offering gzip in Accept-Encoding.
  EXPECT_NE(server.LastRequest().Header("Accept-Encoding").find("gzip"), std::string::npos);
}

// Two replies are queued. The first sets JSESSIONID with Path=/RUVU, and the call URL lies under
// /RUVU, so the cookie applies to the second request and must appear in its Cookie header.
TEST(ProxyExchange, SetCookieIsTakenInAndSentBack) {
  LoopbackServer server;
  const std::string empty = "<CLASHRULE:listClashRulesResponse" + kClashNs + "/>";
  server.Reply(LoopbackServer::Http(200, LoopbackServer::Envelope(empty),
                                    "Set-Cookie: JSESSIONID=abc123; Path=/RUVU\r\nSet-Cookie: route=r7\r\n"));
  server.ReplySoap(empty);
  VXClashRuleWebServiceSoapBindingProxy proxy;
  std::string url = server.Url("/RUVU/webservice/clash/VXClashRuleWebService");
  CLASHRULE__listClashRulesResponse response;
  ASSERT_EQ(ListRules(proxy, url, &response), SOAP_OK);
  struct soap_cookie *session = proxy.cookies;
  while (session && std::strcmp(session->name, "JSESSIONID") != 0) session = session->next;
  ASSERT_NE(session, nullptr);
  EXPECT_STREQ(session->value, "abc123");
  ASSERT_EQ(ListRules(proxy, url, &response), SOAP_OK);
  EXPECT_NE(server.LastRequest().Header("Cookie").find("JSESSIONID"), std::string::npos);
}

// The session cookie a reply sets counts only when the call takes the
// reply (a result, a SOAP fault, an HTTP status); a reply refused in its
// head or its body, or cut short, leaves the cookies as they were, at
// every receive size.
TEST(ProxyExchange, OnlyATakenReplySetsCookiesAtEveryReceiveSize) {
  // The envelope is reused both as a good body and as what follows each broken head, so each
  // failing case differs from the good one in one place only.
  const std::string envelope = LoopbackServer::Envelope("<CLASHRULE:listClashRulesResponse" + kClashNs + "/>");
  const std::string setNew = "Set-Cookie: JSESSIONID=new\r\n";
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n" + setNew;
  struct Case {
    const char *name;
    std::string reply;
    int result;
    const char *session;  // the session cookie after the call
  } kCases[] = {
      {"a result", LoopbackServer::Http(200, envelope, setNew), SOAP_OK, "new"},
      {"a SOAP fault",
       LoopbackServer::Http(500,
                            LoopbackServer::Envelope(
                                "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>no</faultstring></soap:Fault>",
                                "soap"),
                            setNew),
       SOAP_SVR_FAULT, "new"},
      {"an error status", LoopbackServer::Http(503, "busy", setNew, "text/plain"), 503, "new"},
      {"a control byte in a line after it", head + "X-Note: a\x01b\r\nContent-Length: " +
                                                   std::to_string(envelope.size()) + "\r\n\r\n" + envelope,
       SOAP_HDR, "old"},
      {"a status line that is none", "HTTP/1.1 2000 OK\r\n" + setNew + "\r\n" + envelope, SOAP_HTTP_ERROR, "old"},
      {"a refused length", head + "Content-Length: 12x\r\n\r\n" + envelope, SOAP_LENGTH, "old"},
      {"a refused chunk", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + envelope, SOAP_LENGTH, "old"},
      {"a body cut short", head + "Content-Length: " + std::to_string(envelope.size() + 10) + "\r\n\r\n" + envelope,
       SOAP_LENGTH, "old"},
      {"a control byte in the body's text",
       head + "\r\n" +
           LoopbackServer::Envelope("<CLASHRULE:listClashRulesResponse" + kClashNs +
                                    "><return><ruleName>a\x01</ruleName></return></CLASHRULE:listClashRulesResponse>"),
       SOAP_SYNTAX_ERROR, "old"},
  };
  // JSESSIONID is the only name watched; Line(0) later returns the Set-Cookie line recorded for
  // it, if any.
  const char *const watched[] = {"JSESSIONID"};
  kv::wire::SetCookie old;
  // An "old" session cookie is placed in the engine before every call, so a refused reply can be
  // seen to leave it unchanged.
  ASSERT_TRUE(kv::wire::ParseSetCookie("JSESSIONID=old", old));
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    for (size_t size : {0, 1, 2, 3, 7, 13, 64}) {
      SCOPED_TRACE(size);
      // The same reply is delivered in receive pieces of each size, so where a read stops inside
      // the head or body cannot change which cookie survives.
      MemoryReply memory(c.reply.data(), c.reply.size(), size);
      std::string line = "none";
      std::string kept = "none";
      const int result = memory.Call(
          &VXClashRuleWebServiceSoapBindingProxy::listClashRules,
          [&](VXClashRuleWebServiceSoapBindingProxy &proxy) {
            ASSERT_TRUE(kv::wire::KeepEngineCookie(&proxy, old));
            proxy.ReplySetCookies().Watch(watched, 1);
          },
          [&](VXClashRuleWebServiceSoapBindingProxy &proxy, CLASHRULE__listClashRulesResponse &, int) {
            kv::wire::SetCookie taken;
            if (const std::string *set = proxy.ReplySetCookies().Line(0))
              line = kv::wire::ParseSetCookie(*set, taken) ? std::string(taken.value) : *set;
            for (const struct soap_cookie *at = proxy.cookies; at; at = at->next)
              if (std::strcmp(at->name, "JSESSIONID") == 0) kept = at->value;
          });
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(kept, c.session);
      // A Set-Cookie line is expected to be recorded exactly when the session ends as "new"; a
      // refused reply records none.
      EXPECT_EQ(line, std::string(c.session) == "new" ? "new" : "none");
    }
  }
}

// Every case only needs to fail with some result other than SOAP_OK.
TEST(ProxyExchange, BrokenRepliesGiveAnErrorNeverACrash) {
  const std::string envelope = LoopbackServer::Envelope(
      "<CLASHRULE:listClashRulesResponse" + kClashNs + "><return><ruleName>a</ruleName></return>"
      "</CLASHRULE:listClashRulesResponse>");
  struct Case {
    const char *name;
    std::string reply;
  } kCases[] = {
      {"truncated", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                        std::to_string(envelope.size()) + "\r\n\r\n" + envelope.substr(0, envelope.size() / 2)},
      {"html error page", LoopbackServer::Http(500, "<html><body>Internal error</body></html>", "", "text/html")},
      {"not found", LoopbackServer::Http(404, "gone", "", "text/plain")},
      {"not xml", LoopbackServer::Http(200, "this is not xml", "", "text/plain")},
      {"empty 200", LoopbackServer::Http(200, "")},
      {"closed after headers", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n"},
  };
  LoopbackServer server;
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    server.Reply(c.reply);
    VXClashRuleWebServiceSoapBindingProxy proxy;
    CLASHRULE__listClashRulesResponse response;
    EXPECT_NE(ListRules(proxy, server.Url("/"), &response), SOAP_OK);
  }
}

// Replies are used in order. An empty Body gives SOAP_NO_TAG and leaves return_ empty; a different
// operation's response element gives SOAP_TAG_MISMATCH.
TEST(ProxyExchange, EmptyBodyAndWrongElement) {
  LoopbackServer server;
  server.ReplySoap("");
  server.ReplySoap("<CLASHRULE:removeClashRuleResponse" + kClashNs + "/>");
  VXClashRuleWebServiceSoapBindingProxy proxy;
  CLASHRULE__listClashRulesResponse response;
  EXPECT_EQ(ListRules(proxy, server.Url("/"), &response), SOAP_NO_TAG);
  EXPECT_TRUE(response.return_.empty());
  EXPECT_EQ(ListRules(proxy, server.Url("/"), &response), SOAP_TAG_MISMATCH);
}

TEST(ProxyExchange, ConnectionRefusedGivesAnError) {
  // A port that was just free: bind, read it, close.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves sin_port 0, so bind lets the kernel pick a free loopback port.
  // getsockname reads that port back, and closing without listen leaves nothing accepting there,
  // so connecting gives SOAP_TCP_ERROR.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
  ::close(fd);
  VXClashRuleWebServiceSoapBindingProxy proxy;
  CLASHRULE__listClashRulesResponse response;
  EXPECT_EQ(ListRules(proxy, "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", &response),
            SOAP_TCP_ERROR);
}

TEST(ProxyExchange, NullResponseSendsWithoutReading) {
  LoopbackServer server;
  server.ReplySoap("<CLASHRULE:listClashRulesResponse" + kClashNs + "/>");
  VXClashRuleWebServiceSoapBindingProxy proxy;
  // With no response object, the call only sends and still returns SOAP_OK. The server's request
  // count confirms the request arrived.
  EXPECT_EQ(ListRules(proxy, server.Url("/"), nullptr), SOAP_OK);
  EXPECT_EQ(server.Requests(1).size(), 1u);
}

// Objects decoded by the first call must still be readable after a second call on the same proxy
// has decoded into another response.
TEST(ProxyExchange, ObjectsOfAnEarlierCallStayValid) {
  LoopbackServer server;
  server.ReplySoap("<CLASHRULE:listClashRulesResponse" + kClashNs +
                   "><return><ruleId>1</ruleId></return></CLASHRULE:listClashRulesResponse>");
  server.ReplySoap("<CLASHRULE:listClashRulesResponse" + kClashNs + "/>");
  VXClashRuleWebServiceSoapBindingProxy proxy;
  CLASHRULE__listClashRulesResponse first, second;
  ASSERT_EQ(ListRules(proxy, server.Url("/"), &first), SOAP_OK);
  ASSERT_EQ(ListRules(proxy, server.Url("/"), &second), SOAP_OK);
  ASSERT_EQ(first.return_.size(), 1u);
  EXPECT_EQ(*first.return_[0]->ruleId, "1");
  EXPECT_TRUE(second.return_.empty());
}

}  // namespace
}  // namespace kv::test
