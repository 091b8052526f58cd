// An engine's first call without memory: each allocation of a call made by
// a new proxy fails in turn, memory coming back after it or staying
// exhausted, under every shape of reply (a 302 followed as a runner
// follows it, packages of many parts among them). The runtime lets go of
// its fault record when a receive starts and writes a failed call's error
// into what it holds; the call must give what it gives without the
// failure or fail as out of memory, never crash nor name another cause.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AllocationFailure.h"
#include "AttachmentPackage.h"
#include "LoopbackServer.h"
#include "Proxies.h"
#include "WireTestUtil.h"

namespace kv::test {
namespace {

// The fault text of a call that found no memory.
const char kOutOfMemory[] = "Out of memory";
const std::string kListed = "<ns:listClashRulesResponse xmlns:ns=\"http://clash.ws.ruvu/\"/>";

std::string FaultEnvelope() {
  return LoopbackServer::Envelope(
      "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
      "<faultstring>[1000] 设备列表暂时无法读取</faultstring><detail><info>1000</info></detail></SOAP-ENV:Fault>");
}

// What a call gave: its result, its fault's text and the records it read.
struct Outcome {
  int code = -1;
  std::string fault;
  std::string read;
  bool operator==(const Outcome &other) const {
    return code == other.code && fault == other.fault && read == other.read;
  }
};

std::ostream &operator<<(std::ostream &os, const Outcome &o) {
  return os << "code " << o.code << " [" << o.fault << "] {" << o.read << "}";
}

// The operations a shape's reply answers: the call, and what it read.
struct ListRules {
  using Proxy = VXClashRuleWebServiceSoapBindingProxy;
  int Call(Proxy &proxy) { return proxy.listClashRules(&request, &response); }
  std::string Read() const { return std::to_string(response.return_.size()) + " rules"; }
  CLASHRULE__listClashRules request;
  CLASHRULE__listClashRulesResponse response;
};
struct ListPictures {
  using Proxy = VXBeingExtractedDeviceWebServiceSoapBindingProxy;
  int Call(Proxy &proxy) { return proxy.getListDevicePicFile(&request, &response); }
  std::string Read() const {
    std::string read;
    for (const DEVICE__devicePicFile *record : response.return_) {
      const xsd__base64Binary *p = record ? record->picFile : nullptr;
      read += p && p->__ptr ? std::string(reinterpret_cast<const char *>(p->__ptr), p->__size) + ";" : "-;";
    }
    return read;
  }
  DEVICE__getListDevicePicFile request;
  DEVICE__getListDevicePicFileResponse response;
};
enum class Operation { kListRules, kListPictures };

// One call of a proxy made for it; after a 302 the proxy calls "/moved"
// as a runner follows the redirect. Memory fails from the `n`th allocation
// on (0: never). The last call's outcome.
template <class Op>
Outcome CallWithMemoryFailing(const LoopbackServer &server, std::size_t n, Exhaustion exhaustion, bool &failed) {
  auto proxy = std::make_unique<typename Op::Proxy>(SOAP_ENC_MTOM);
  UseUtf8(*proxy);
  proxy->recv_timeout = 5;
  proxy->send_timeout = 5;
  proxy->connect_timeout = 5;
  const std::string url = server.Url();
  const std::string moved = server.Url("/moved");
  Op operation;
  Outcome out;
  const FailedRun run = RunWithMemoryFailing(
      n,
      [&] {
        proxy->soap_endpoint = url.c_str();
        out.code = operation.Call(*proxy);
        if (out.code != 302) return;
        proxy->soap_endpoint = moved.c_str();
        out.code = operation.Call(*proxy);
      },
      exhaustion);
  EXPECT_FALSE(run.outOfMemory || run.threwOther);
  failed = run.failed;
  if (const char *text = proxy->soap_fault_string()) out.fault = text;
  out.read = operation.Read();
  return out;
}

Outcome CallWithMemoryFailing(const LoopbackServer &server, Operation operation, std::size_t n,
                              Exhaustion exhaustion, bool &failed) {
  if (operation == Operation::kListRules) return CallWithMemoryFailing<ListRules>(server, n, exhaustion, failed);
  return CallWithMemoryFailing<ListPictures>(server, n, exhaustion, failed);
}

// The body of a picture list whose 40 pictures are the parts "p0" to "p39"
// of a package, and those parts.
constexpr std::size_t kManyParts = 40;
std::string ManyPicturesBody(Packaging packaging) {
  return PicturesBody(kManyParts,
                      [&](std::size_t i) { return BlockElement(packaging, "picFile", "p" + std::to_string(i)); });
}
std::vector<Attachment> ManyPictures() {
  std::vector<Attachment> parts;
  for (std::size_t i = 0; i < kManyParts; ++i) parts.push_back({"p" + std::to_string(i), Picture(i)});
  return parts;
}

TEST(ProxyMemory, AnEnginesFirstCallWithoutMemoryFailsAsOutOfMemory) {
  if (!FailingMemoryWorks()) GTEST_SKIP() << "a sanitizer keeps the C library's allocation functions";
  const std::string gzip = "Content-Encoding: gzip\r\n";
  const struct {
    const char *name;
    std::string reply;
    Operation operation = Operation::kListRules;
    std::string movedReply = "";  // the reply at "/moved"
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
      {"a 302 and then the reply", LoopbackServer::Http(302, "", "Location: /moved\r\n"), Operation::kListRules,
       LoopbackServer::Http(200, LoopbackServer::Envelope(kListed))},
      {"DIME with many records", PackagedReply(Packaging::kDime, ManyPicturesBody(Packaging::kDime), ManyPictures()),
       Operation::kListPictures},
      {"MIME with many parts", PackagedReply(Packaging::kMtom, ManyPicturesBody(Packaging::kMtom), ManyPictures()),
       Operation::kListPictures},
      // Refused replies: an element inside base64 data, plain and beside an
      // XOP Include.
      {"an element inside base64 data",
       LoopbackServer::Http(200, LoopbackServer::Envelope(PicturesBody(1, [](size_t) {
                              return std::string("<picFile><b>QUJD</b></picFile>");
                            }))),
       Operation::kListPictures},
      {"an element before an XOP Include",
       PackagedReply(Packaging::kMtom,
                     PicturesBody(1, [](size_t) { return std::string("<picFile><b/><xop:Include href=\"cid:p0\"/></picFile>"); }),
                     {{"p0", Picture(0)}}),
       Operation::kListPictures},
  };
  LoopbackServer server;
  server.SetRecording(false);
  for (const Exhaustion exhaustion : {Exhaustion::kOnce, Exhaustion::kStays}) {
    SCOPED_TRACE(exhaustion == Exhaustion::kStays ? "memory stays exhausted" : "memory comes back");
    for (const auto &shape : kShapes) {
      SCOPED_TRACE(shape.name);
      server.SetDefaultReply(shape.reply);
      if (!shape.movedReply.empty()) server.SetReplyFor("/moved", shape.movedReply);
      bool failed = false;
      const Outcome answer = CallWithMemoryFailing(server, shape.operation, 0, exhaustion, failed);
      bool outOfMemory = false;
      EachAllocationInTurn([&](std::size_t n) {
        const Outcome outcome = CallWithMemoryFailing(server, shape.operation, n, exhaustion, failed);
        if (!(outcome == answer)) {
          EXPECT_EQ(outcome.code, SOAP_EOM) << outcome << " where the call without a failure gave " << answer;
          EXPECT_EQ(outcome.fault, kOutOfMemory) << outcome;
        }
        outOfMemory |= outcome.code == SOAP_EOM;
        return failed;
      });
      EXPECT_TRUE(outOfMemory) << "no call failed for want of memory";
    }
  }
}

}  // namespace
}  // namespace kv::test
