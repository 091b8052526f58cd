// An engine's first call without memory: each allocation of a call made by
// a new proxy fails in turn, memory coming back after it or staying
// exhausted, under every shape of reply. The runtime lets go of its fault
// record when a receive starts and writes a failed call's error into what
// it holds; the call must fail as out of memory, with that text, never
// crash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AllocationFailure.h"
#include "AttachmentPackage.h"
#include "LoopbackServer.h"
#include "Proxies.h"
#include "WireTestUtil.h"

namespace kv::test {
namespace {

const std::string kListed = "<ns:listClashRulesResponse xmlns:ns=\"http://clash.ws.ruvu/\"/>";

std::string FaultEnvelope() {
  return LoopbackServer::Envelope(
      "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
      "<faultstring>[1000] 设备列表暂时无法读取</faultstring><detail><info>1000</info></detail></SOAP-ENV:Fault>");
}

// One call of a proxy made for it; memory fails from the `n`th allocation
// of the call on (0: never). The call's result, and its fault text.
int CallWithMemoryFailing(const LoopbackServer &server, std::size_t n, Exhaustion exhaustion, bool &failed,
                          std::string &fault) {
  auto proxy = std::make_unique<VXClashRuleWebServiceSoapBindingProxy>(SOAP_ENC_MTOM);
  UseUtf8(*proxy);
  proxy->recv_timeout = 5;
  proxy->send_timeout = 5;
  proxy->connect_timeout = 5;
  const std::string url = server.Url();
  proxy->soap_endpoint = url.c_str();
  CLASHRULE__listClashRules request;
  CLASHRULE__listClashRulesResponse response;
  int code = -1;
  const FailedRun run = RunWithMemoryFailing(
      n, [&] { code = proxy->listClashRules(&request, &response); }, exhaustion);
  EXPECT_FALSE(run.outOfMemory || run.threwOther);
  failed = run.failed;
  const char *text = proxy->soap_fault_string();
  fault = text ? text : "";
  return code;
}

TEST(ProxyMemory, AnEnginesFirstCallWithoutMemoryFailsAsOutOfMemory) {
  if (!FailingMemoryWorks()) GTEST_SKIP() << "a sanitizer keeps the C library's allocation functions";
  const std::string gzip = "Content-Encoding: gzip\r\n";
  const struct {
    const char *name;
    std::string reply;
  } kShapes[] = {
      {"a list", LoopbackServer::Http(200, LoopbackServer::Envelope(kListed))},
      {"a fault", LoopbackServer::Http(500, FaultEnvelope())},
      {"a 503 error page", LoopbackServer::Http(503, "<html><body>Service Unavailable</body></html>", "", "text/html")},
      {"a 404 error page", LoopbackServer::Http(404, "<html><body>Not Found</body></html>", "", "text/html")},
      {"a 200 with a text body", LoopbackServer::Http(200, "the service is down", "", "text/plain")},
      {"a gzip'd fault", LoopbackServer::Http(500, LoopbackServer::Gzip(FaultEnvelope()), gzip)},
      {"a gzip'd list", LoopbackServer::Http(200, LoopbackServer::Gzip(LoopbackServer::Envelope(kListed)), gzip)},
      {"a MIME package", PackagedReply(Packaging::kMime, kListed, {{"part-1", "bytes of a picture"}})},
      {"a DIME message", PackagedReply(Packaging::kDime, kListed, {{"part-1", "bytes of a picture"}})},
      {"a list that sets the session cookie",
       LoopbackServer::Http(200, LoopbackServer::Envelope(kListed), "Set-Cookie: JSESSIONID=abc; Path=/RUVU\r\n")},
  };
  LoopbackServer server;
  server.SetRecording(false);
  for (const Exhaustion exhaustion : {Exhaustion::kOnce, Exhaustion::kStays}) {
    SCOPED_TRACE(exhaustion == Exhaustion::kStays ? "memory stays exhausted" : "memory comes back");
    for (const auto &shape : kShapes) {
      SCOPED_TRACE(shape.name);
      server.SetDefaultReply(shape.reply);
      bool failed = false;
      std::string answerFault, fault;
      const int answer = CallWithMemoryFailing(server, 0, exhaustion, failed, answerFault);
      bool outOfMemory = false;
      EachAllocationInTurn([&](std::size_t n) {
        const int code = CallWithMemoryFailing(server, n, exhaustion, failed, fault);
        if (code != answer) EXPECT_EQ(code, SOAP_EOM);
        EXPECT_EQ(fault, code == SOAP_EOM ? "Out of memory" : answerFault) << "code " << code;
        outOfMemory |= code == SOAP_EOM;
        return failed;
      });
      EXPECT_TRUE(outOfMemory) << "no call failed for want of memory";
    }
  }
}

}  // namespace
}  // namespace kv::test
