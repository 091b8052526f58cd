// The whole reply path (head, framing, inflation, the text check, the
// runtime, the hooks) at every receive size: each fuzz seed of the reply
// targets, each read with receives of at most 1, 2, 3, 7, 13, 64 and 4,096
// bytes, gives the code and the fault it gives read whole, and the same
// records when it succeeds (a call that fails yields none). It asks for
// bytes after the reply's last (a wait, were the server to stall there)
// as it does read whole, and never once it refused the reply: a refusal
// is known from the bytes before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "MemoryReply.h"
#include "Proxies.h"
#include "XmlDiffReply.h"

namespace kv::test {
namespace {

constexpr size_t kReceiveSizes[] = {1, 2, 3, 7, 13, 64, 4096};

struct Reading {
  int rc = -1;
  std::string fault;
  std::string detail;
  std::string records;  // the response as the runtime writes it, of a call that succeeded
  bool waited = false;  // a receive asked for more after the last byte
  bool operator==(const Reading &other) const {
    return rc == other.rc && fault == other.fault && detail == other.detail && records == other.records &&
           waited == other.waited;
  }
};

std::ostream &operator<<(std::ostream &os, const Reading &r) {
  return os << "rc " << r.rc << " [" << r.fault << "] [" << r.detail << "] " << r.records.size()
            << " bytes of records" << (r.waited ? ", waited after the last byte" : "");
}

// The response written out by a plain engine, attachments inline.
template <class Response>
std::string Written(const Response &response) {
  struct soap engine;
  soap_init1(&engine, SOAP_C_UTFSTRING);
  std::ostringstream out;
  engine.os = &out;
  if (soap_begin_send(&engine) == SOAP_OK) {
    response.soap_serialize(&engine);
    response.soap_put(&engine, "response", nullptr);
    soap_end_send(&engine);
  }
  soap_destroy(&engine);
  soap_end(&engine);
  soap_done(&engine);
  return out.str();
}

template <class Proxy, class Request, class Response>
Reading Read(const std::string &reply, size_t receiveSize, int (Proxy::*operation)(Request *, Response *)) {
  Reading out;
  MemoryReply memory(reply.data(), reply.size(), receiveSize);
  out.rc = memory.Call(operation, [](Proxy &) {}, [&](Proxy &proxy, Response &response, int result) {
    if (const char *text = proxy.soap_fault_string()) out.fault = text;
    if (const char *text = proxy.soap_fault_detail()) out.detail = text;
    if (result == SOAP_OK) out.records = Written(response);
  });
  out.waited = memory.Waited();
  return out;
}

std::string Contents(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seeds of one target directory, sorted.
std::vector<std::filesystem::path> Seeds(const char *target) {
  std::vector<std::filesystem::path> seeds;
  for (const auto &entry : std::filesystem::directory_iterator(std::string(KV_FUZZ_CORPUS) + "/" + target))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

// The HTTP reply an xmldiff seed stands for, as its target frames it.
std::string XmlDiffReply(const std::string &seed) { return seed.size() < 2 ? seed : fuzz::FrameInput(seed).bytes; }

template <class Proxy, class Request, class Response>
void ExpectEveryReceiveSizeReadsAlike(const char *target, int (Proxy::*operation)(Request *, Response *),
                                      std::string (*reply)(const std::string &)) {
  const std::vector<std::filesystem::path> seeds = Seeds(target);
  ASSERT_FALSE(seeds.empty()) << target;
  for (const auto &seed : seeds) {
    SCOPED_TRACE(seed.string());
    const std::string bytes = reply(Contents(seed));
    const Reading whole = Read(bytes, 0, operation);
    // Only a reply that ended short of its message waits after its last
    // byte and fails.
    if (whole.waited && whole.rc != SOAP_OK) EXPECT_NE(whole.fault.find("ended"), std::string::npos) << whole;
    for (size_t size : kReceiveSizes) {
      SCOPED_TRACE(size);
      EXPECT_EQ(Read(bytes, size, operation), whole);
    }
  }
}

std::string AsItStands(const std::string &seed) { return seed; }

TEST(ReceiveSizes, EverySeedReadsAsWholeAtEveryReceiveSize) {
  ExpectEveryReceiveSizeReadsAlike("xmldiff", &VXPathWebServiceSoapBindingProxy::listPath, XmlDiffReply);
  ExpectEveryReceiveSizeReadsAlike("attachmentdiff", &VXBeingExtractedDeviceWebServiceSoapBindingProxy::getListDevicePicFile,
                                   AsItStands);
  ExpectEveryReceiveSizeReadsAlike("listPath", &VXPathWebServiceSoapBindingProxy::listPath, AsItStands);
  ExpectEveryReceiveSizeReadsAlike("listDevice", &VXBeingExtractedDeviceWebServiceSoapBindingProxy::listDevice,
                                   AsItStands);
  ExpectEveryReceiveSizeReadsAlike("findHoleResults", &VXHoleResultWebServiceSoapBindingProxy::findHoleResults,
                                   AsItStands);
  ExpectEveryReceiveSizeReadsAlike("getListClashResult",
                                   &VXClashResultRelatedWebServiceSoapBindingProxy::getListClashResult, AsItStands);
  ExpectEveryReceiveSizeReadsAlike("fault", &VXClashRuleWebServiceSoapBindingProxy::removeClashRule, AsItStands);
}

}  // namespace
}  // namespace kv::test
