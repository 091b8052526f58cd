// Limits of one reply: its decoded size and the length of one value. A
// reply over a limit fails with SOAP_LENGTH and a fault that names the
// limit; replies within the limits read as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AttachmentPackage.h"
#include "HeapPeak.h"
#include "KvProxy.h"
#include "LoopbackServer.h"
#include "MemoryReply.h"
#include "ValueRoom.h"
#include "Proxies.h"
#include "WireTestUtil.h"

namespace kv::test {
namespace {

const std::string kClashNs = std::string(" xmlns:CLASHRULE=\"") + kv::wire::kClashAreaUri + "\"";
const std::string kDeviceNs = std::string(" xmlns:DEVICE=\"") + kv::wire::kPathwalkAreaUri + "\"";
constexpr size_t kMaxReply = 1 << 20;  // 1 MiB
constexpr long kMaxValue = 256 << 10;  // 256 KiB

std::string Rules(const std::string &name, int count = 1) {
  std::string items;
  for (int i = 0; i < count; ++i) items += "<return><ruleName>" + name + "</ruleName></return>";
  return LoopbackServer::Envelope("<CLASHRULE:listClashRulesResponse" + kClashNs + ">" + items +
                                  "</CLASHRULE:listClashRulesResponse>");
}

std::string Repeated(const std::string &piece, size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

std::string Devices(const std::string &base64) {
  return LoopbackServer::Envelope("<DEVICE:listDeviceResponse" + kDeviceNs + "><return><picFile>" + base64 +
                                  "</picFile><deviceName>d</deviceName></return></DEVICE:listDeviceResponse>");
}

// A DIME reply whose picture record carries `bytes` and declares `declared`
// bytes of data in its head.
std::string DimePicture(const std::string &bytes, uint32_t declared) {
  std::string reply = PackagedReply(Packaging::kDime,
                                    "<DEVICE:listDeviceResponse" + kDeviceNs + "><return>" +
                                        BlockElement(Packaging::kDime, "picFile", "p") +
                                        "</return></DEVICE:listDeviceResponse>",
                                    {{"p", bytes}});
  // The last record: its 12-byte head, the id "p" and the type, each padded.
  const size_t head = reply.size() - ((bytes.size() + 3) & ~size_t{3}) - 24 - 4 - 12;
  for (int k = 0; k < 4; ++k) reply[head + 8 + k] = static_cast<char>(declared >> (24 - 8 * k));
  return reply;
}

// A DIME reply whose picture record is sent in chunks of `chunks` bytes,
// each after the first with one byte of options, id and type if `fields`.
std::string DimeChunkedPicture(const std::vector<size_t> &chunks, bool fields = false) {
  return DimeChunkedReply("<DEVICE:listDeviceResponse" + kDeviceNs + "><return>" +
                              BlockElement(Packaging::kDime, "picFile", "p") + "</return></DEVICE:listDeviceResponse>",
                          "p", chunks, fields);
}

// A listDevice reply whose picture is the DIME record "p" and whose
// envelope comes in two chunks: its first 100 bytes, then the rest (a
// multiple of four bytes long, so without padding) under a head that
// declares `id` and `type`. Then `between` and the records `after`.
std::string ChunkedEnvelope(const std::string &between, const std::string &after, const std::string &id = "",
                            const std::string &type = "") {
  std::string envelope = package_detail::Envelope("<DEVICE:listDeviceResponse" + kDeviceNs + "><return>" +
                                                  BlockElement(Packaging::kDime, "picFile", "p") +
                                                  "</return></DEVICE:listDeviceResponse>");
  while ((envelope.size() - 100) % 4) envelope.insert(envelope.find("<SOAP-ENV:Body>"), " ");
  std::string rest = package_detail::DimeRecord(0, id, type, envelope.substr(100));
  rest[1] = 0;  // the type of the record before
  return LoopbackServer::Http(200,
                              package_detail::DimeRecord(0x05, "", "http://schemas.xmlsoap.org/soap/envelope/",
                                                         envelope.substr(0, 100)) +
                                  rest + between + after,
                              "", "application/dime");
}

// The DIME record "p" with `bytes`, the last of the message; its head
// declares `declared` bytes (its length when 0).
std::string LastRecord(const std::string &bytes, uint32_t declared = 0) {
  std::string record = package_detail::DimeRecord(0x02, "p", "", bytes);
  if (declared)
    for (int k = 0; k < 4; ++k) record[8 + k] = static_cast<char>(declared >> (24 - 8 * k));
  return record;
}

// `count` records, each of 8 bytes, the last with the message-end flag.
std::string ManyRecords(size_t count) {
  std::string records;
  for (size_t i = 0; i < count; ++i)
    records += package_detail::DimeRecord(i + 1 == count ? 0x02 : 0, "p", "", "12345678");
  return records;
}

// The same records after a standard envelope record; `gzip` compresses the
// body, `after` follows the last record.
std::string DimeRecords(const std::string &records, bool gzip = false, const std::string &after = "") {
  const std::string message =
      package_detail::DimeRecord(0x04, "", "http://schemas.xmlsoap.org/soap/envelope/",
                                 package_detail::Envelope("<DEVICE:listDeviceResponse" + kDeviceNs + "><return>" +
                                                          BlockElement(Packaging::kDime, "picFile", "p") +
                                                          "</return></DEVICE:listDeviceResponse>")) +
      records + after;
  if (gzip) return LoopbackServer::Http(200, LoopbackServer::Gzip(message), "Content-Encoding: gzip\r\n", "application/dime");
  return LoopbackServer::Http(200, message, "", "application/dime");
}

// A picture record in chunks of `chunks` bytes, with the chunk flag on all
// but the last.
std::string ChunkedRecord(const std::vector<size_t> &chunks) {
  std::string records;
  for (size_t i = 0; i < chunks.size(); ++i) {
    std::string record = package_detail::DimeRecord(i + 1 == chunks.size() ? 0x02 : 0x01, i ? "" : "p", "",
                                                    std::string(chunks[i], 'c'));
    if (i) record[1] = 0;
    records += record;
  }
  return records;
}

// The same HTTP reply with its body in HTTP chunks of at most 1000 bytes.
std::string HttpChunked(const std::string &reply) {
  const size_t headEnd = reply.find("\r\n\r\n");
  std::string head = reply.substr(0, headEnd + 2);
  const size_t length = head.find("Content-Length:");
  head.erase(length, head.find("\r\n", length) + 2 - length);
  std::string out = head + "Transfer-Encoding: chunked\r\n\r\n";
  char size[16];
  for (size_t at = headEnd + 4; at < reply.size(); at += 1000) {
    const std::string chunk = reply.substr(at, 1000);
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    out += size + chunk + "\r\n";
  }
  return out + "0\r\n\r\n";
}

// A listDevice package (MTOM or MIME) whose picture is the part "p" of
// `bytes`, with two small parts beside it; `beforeRoot` of the three
// come before the root part.
std::string PicturePackage(Packaging packaging, const std::string &bytes, size_t beforeRoot = 0) {
  return PackagedReply(packaging,
                       "<DEVICE:listDeviceResponse" + kDeviceNs + "><return>" +
                           BlockElement(packaging, "picFile", "p") + "</return></DEVICE:listDeviceResponse>",
                       {{"a", "first"}, {"p", bytes}, {"z", "last"}}, beforeRoot);
}

// A listDevice reply whose picture "ABC" bears an attribute of `length` bytes.
std::string PictureAttribute(size_t length) {
  std::string reply = Devices("QUJD");
  reply.insert(reply.find("<picFile>") + 8, " z=\"" + std::string(length, 'v') + "\"");
  return reply;
}

// Base64 text of `bytes` bytes ("ABC" over and over).
std::string Base64Of(size_t bytes) {
  std::string text;
  for (size_t i = 0; i < bytes / 3; ++i) text += "QUJD";
  if (bytes % 3 == 1) text += "QQ==";
  if (bytes % 3 == 2) text += "QUI=";
  return text;
}

struct Case {
  const char *name;
  bool device;
  std::string reply;
  int expected;
  const char *why = "limit";  // in the fault of a refused reply
  long maxValue = kMaxValue;
  int markByte = -1;  // each byte of the marks' source (-1: random bytes)
};

// The marks' source of a row that fixes it.
int markByte = 0;
void FixedMark(void *bytes, size_t size) { std::memset(bytes, markByte, size); }

// The fault's text and detail.
std::string FaultText(kv::wire::KvProxyBase &proxy) {
  std::string text = proxy.soap_fault_string() ? proxy.soap_fault_string() : "";
  if (const char *detail = proxy.soap_fault_detail()) text += std::string(" | ") + detail;
  return text;
}

int CallWithLimits(LoopbackServer &server, const Case &c, std::string &faultText) {
  std::string url = server.Url();
  server.Reply(c.reply);
  if (c.device) {
    VXBeingExtractedDeviceWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);
    proxy.SetReplyLimits(kMaxReply, c.maxValue);
    UseUtf8(proxy);
    proxy.soap_endpoint = url.c_str();
    DEVICE__listDevice request;
    DEVICE__listDeviceResponse response;
    int rc = proxy.listDevice(&request, &response);
    faultText = FaultText(proxy);
    return rc;
  }
  VXClashRuleWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);
  proxy.SetReplyLimits(kMaxReply, c.maxValue);
  UseUtf8(proxy);
  proxy.soap_endpoint = url.c_str();
  CLASHRULE__listClashRules request;
  CLASHRULE__listClashRulesResponse response;
  int rc = proxy.listClashRules(&request, &response);
  faultText = FaultText(proxy);
  return rc;
}

TEST(ReplyLimits, RepliesOverALimitFailWithinIt) {
  const std::string longName(kMaxValue + 1, 'x');
  const std::string nearName(kMaxValue - 100, 'x');
  // Binary data is measured as it arrives, at most one buffer (64 KiB)
  // past the limit.
  const std::string longBase64((kMaxValue / 3 + 30000) * 4, 'A');
  const std::string nearBase64((kMaxValue / 3 - 10) * 4, 'A');
  const std::string bomb = LoopbackServer::Gzip(Rules(std::string(64 << 20, 'x')));
  const std::string manySmall = Rules(std::string(1000, 'y'), 2000);  // 2 MB of short values
  const Case kCases[] = {
      {"value near the limit", false, LoopbackServer::Http(200, Rules(nearName)), SOAP_OK},
      {"value over the limit", false, LoopbackServer::Http(200, Rules(longName)), SOAP_LENGTH},
      {"base64 near the limit", true, LoopbackServer::Http(200, Devices(nearBase64)), SOAP_OK},
      {"base64 over the limit", true, LoopbackServer::Http(200, Devices(longBase64)), SOAP_LENGTH},
      {"gzip of 64 MiB in one value", false,
       LoopbackServer::Http(200, bomb, "Content-Encoding: gzip\r\n"), SOAP_LENGTH},
      {"many short values over the reply limit", false, LoopbackServer::Http(200, manySmall), SOAP_LENGTH},
      {"the same, gzip", false,
       LoopbackServer::Http(200, LoopbackServer::Gzip(manySmall), "Content-Encoding: gzip\r\n"), SOAP_LENGTH},
      {"DIME record near the limit", true, DimePicture(std::string(kMaxValue - 100, 'p'), kMaxValue - 100), SOAP_OK},
      {"DIME record over the limit", true, DimePicture(std::string(kMaxValue + 1, 'p'), kMaxValue + 1), SOAP_LENGTH},
      // Refused from its head, before room for 2 GiB is taken.
      {"DIME record declaring 2 GiB", true, DimePicture("p", 0x80000000u), SOAP_LENGTH},
      // A record in chunks is one value: the sum of its chunks is bound.
      {"DIME chunks summing to the limit", true, DimeChunkedPicture({kMaxValue - 1000, 1000}), SOAP_OK},
      {"DIME chunks one byte over the limit", true, DimeChunkedPicture({kMaxValue - 1000, 1001}), SOAP_LENGTH},
      {"many small DIME chunks over the limit", true,
       DimeChunkedPicture(std::vector<size_t>(kMaxValue / 900 + 1, 900)), SOAP_LENGTH},
      {"many small DIME chunks within the limit", true,
       DimeChunkedPicture(std::vector<size_t>(kMaxValue / 900, 900)), SOAP_OK},
      // The runtime joins the chunks into one part, however many there are.
      {"one DIME record in 12,000 chunks", true, DimeChunkedPicture(std::vector<size_t>(12000, 16)), SOAP_OK},
      {"one DIME record in 30,000 empty chunks", true, DimeChunkedPicture(std::vector<size_t>(30000, 0)), SOAP_OK},
      // A chunk whose head declares options, id or type costs the runtime
      // memory for each: it counts as a part.
      {"one DIME record in 9,999 chunks with options, id and type", true,
       DimeChunkedPicture(std::vector<size_t>(9999, 0), true), SOAP_OK},
      {"one DIME record in 12,000 chunks with options, id and type", true,
       DimeChunkedPicture(std::vector<size_t>(12000, 0), true), SOAP_SYNTAX_ERROR, "10000 attachment parts"},
      // Records the runtime reads one byte after their place, past a byte
      // 0x02 that DIME's layout reads as a head with the message-end flag.
      {"an envelope in chunks, then 0x02 and a record of 300,000 bytes", true,
       ChunkedEnvelope("\x02", LastRecord(std::string(300000, 'p'))), SOAP_SYNTAX_ERROR, "envelope"},
      {"an envelope in chunks, then 0x02 and a record of 900,000 bytes", true,
       ChunkedEnvelope("\x02", LastRecord(std::string(900000, 'p'))), SOAP_SYNTAX_ERROR, "envelope"},
      {"an envelope in chunks, then 0x02 and 12,000 records", true, ChunkedEnvelope("\x02", ManyRecords(12000)),
       SOAP_SYNTAX_ERROR, "envelope"},
      {"an envelope in chunks, then 0x02 and a record declaring 0xFFFFFFF0 bytes", true,
       ChunkedEnvelope("\x02", LastRecord("p", 0xFFFFFFF0u)), SOAP_SYNTAX_ERROR, "envelope"},
      {"the same in HTTP chunks", true, HttpChunked(ChunkedEnvelope("\x02", LastRecord(std::string(300000, 'p')))),
       SOAP_SYNTAX_ERROR, "envelope"},
      {"an envelope chunk that declares an id and a type", true,
       ChunkedEnvelope("", LastRecord(std::string(300000, 'p')), "abcd", "efgh"), SOAP_SYNTAX_ERROR, "envelope"},
      // The same records after a whole envelope: each held to the bounds
      // as the runtime reads its head.
      {"12,000 records", true, DimeRecords(ManyRecords(12000)), SOAP_SYNTAX_ERROR, "10000 attachment parts"},
      {"9,999 records", true, DimeRecords(ManyRecords(9999)), SOAP_OK},
      {"9,999 records, gzip", true, DimeRecords(ManyRecords(9999), true), SOAP_OK},
      {"12,000 records, gzip", true, DimeRecords(ManyRecords(12000), true), SOAP_SYNTAX_ERROR, "10000 attachment parts"},
      {"a record in chunks within the limit, gzip", true, DimeRecords(ChunkedRecord({kMaxValue - 10, 10}), true),
       SOAP_OK},
      {"a record in chunks over the limit, gzip", true, DimeRecords(ChunkedRecord({kMaxValue - 10, 11}), true),
       SOAP_LENGTH},
      {"bytes after the last record", true, DimeRecords(ManyRecords(3), false, "trailing bytes"), SOAP_OK},
      {"a record declaring 0xFFFFFFF0 bytes", true, DimeRecords(LastRecord("p", 0xFFFFFFF0u)), SOAP_LENGTH},
      {"a record of 300,000 bytes", true, DimeRecords(LastRecord(std::string(300000, 'p'))), SOAP_LENGTH},
      {"DIME chunks within the limit in HTTP chunks", true,
       HttpChunked(DimeChunkedPicture(std::vector<size_t>(kMaxValue / 900, 900))), SOAP_OK},
      {"DIME chunks over the limit in HTTP chunks", true,
       HttpChunked(DimeChunkedPicture(std::vector<size_t>(kMaxValue / 900 + 1, 900))), SOAP_LENGTH},
      // A head declares; memory and the refusal follow the bytes that came.
      {"a DIME record declaring the value bound, one byte sent", true,
       DimeRecords(LastRecord("p", static_cast<uint32_t>(kMaxValue))), SOAP_EOF, "inside a DIME record"},
      {"a DIME record cut inside its data", true,
       DimeRecords(LastRecord(std::string(1000, 'p'), 5000)), SOAP_EOF, "inside a DIME record"},
      // MIME and MTOM parts are held to the value bound exactly, before the
      // root as after it.
      {"an MTOM part at the limit", true, PicturePackage(Packaging::kMtom, std::string(kMaxValue, 'p')), SOAP_OK},
      {"an MTOM part one byte over the limit", true,
       PicturePackage(Packaging::kMtom, std::string(kMaxValue + 1, 'p')), SOAP_LENGTH},
      {"an MTOM part at the limit before the root", true,
       PicturePackage(Packaging::kMtom, std::string(kMaxValue, 'p'), 2), SOAP_OK},
      {"an MTOM part one byte over the limit before the root", true,
       PicturePackage(Packaging::kMtom, std::string(kMaxValue + 1, 'p'), 2), SOAP_LENGTH},
      {"a MIME part at the limit, the package's first", true,
       PicturePackage(Packaging::kMime, std::string(kMaxValue, 'p'), 3), SOAP_OK},
      {"a MIME part one byte over the limit, the package's first", true,
       PicturePackage(Packaging::kMime, std::string(kMaxValue + 1, 'p'), 3), SOAP_LENGTH},
      {"a MIME part one byte over the limit, the package's last", true,
       PackagedReply(Packaging::kMime,
                     "<DEVICE:listDeviceResponse" + kDeviceNs + "><return>" +
                         BlockElement(Packaging::kMime, "picFile", "a") + "</return></DEVICE:listDeviceResponse>",
                     {{"a", "first"}, {"z", std::string(kMaxValue + 1, 'z')}}),
       SOAP_LENGTH},
      {"an MTOM part one byte over the limit in HTTP chunks", true,
       HttpChunked(PicturePackage(Packaging::kMtom, std::string(kMaxValue + 1, 'p'))), SOAP_LENGTH},
      // The runtime refuses a chunk that declares more than the reply may be.
      {"an HTTP chunk declaring more than the reply limit", false,
       "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n100001\r\n" +
           Rules("x") + "\r\n0\r\n\r\n",
       SOAP_LENGTH, "chunk"},
      {"an HTTP chunk declaring ffffffffffffffff bytes", false,
       "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n" +
           Rules("x") + "\r\n0\r\n\r\n",
       SOAP_LENGTH, "declares more bytes than the limit"},
      // Interim responses before the final one are skipped, up to their
      // bounds.
      {"1,000 interim responses, then the reply", false,
       Repeated("HTTP/1.1 102 Processing\r\n\r\n", 1000) + LoopbackServer::Http(200, Rules("x")), SOAP_OK},
      {"1,001 interim responses", false,
       Repeated("HTTP/1.1 102 Processing\r\n\r\n", 1001) + LoopbackServer::Http(200, Rules("x")), SOAP_LENGTH,
       "more than 1000 interim (1xx) responses"},
      {"interim responses of more than 1 MiB", false,
       Repeated("HTTP/1.1 103 Early Hints\r\nLink: <" + std::string(8000, 'l') + ">\r\n\r\n", 140) +
           LoopbackServer::Http(200, Rules("x")),
       SOAP_LENGTH, "more than 1048576 bytes of them"},
      {"gzip near the reply limit", false,
       LoopbackServer::Http(200, LoopbackServer::Gzip(Rules(std::string(1000, 'y'), 900)), "Content-Encoding: gzip\r\n"),
       SOAP_OK},
      // A value one byte past the bound writes only its NUL where the mark
      // stands: refused whatever the mark's source gives, 0x00 too.
      {"an attribute at a bound of 300,000", true, LoopbackServer::Http(200, PictureAttribute(300000)), SOAP_OK, "",
       300000, 0x00},
      {"an attribute one byte past a bound of 300,000", true, LoopbackServer::Http(200, PictureAttribute(300001)),
       SOAP_LENGTH, "A value of the reply exceeds the limit of 300000 bytes", 300000, 0x00},
      // The runtime refuses base64 data past the bound but, with MTOM on,
      // loses that error and reads on out of step: the limit is the cause.
      {"inline base64 of 300,000 bytes at a bound of 300,000", true,
       LoopbackServer::Http(200, Devices(Base64Of(300000))), SOAP_OK, "", 300000},
      {"inline base64 of 300,001 bytes past a bound of 300,000", true,
       LoopbackServer::Http(200, Devices(Base64Of(300001))), SOAP_LENGTH,
       "A value of the reply exceeds the limit of 300000 bytes", 300000},
      {"inline base64 of 300,020 bytes, over the mark in the reply's last bytes", true,
       LoopbackServer::Http(200, Devices(Base64Of(300020))), SOAP_LENGTH,
       "A value of the reply exceeds the limit of 300000 bytes", 300000},
      {"inline base64 of 700,000 bytes past a bound of 300,000", true,
       LoopbackServer::Http(200, Devices(Base64Of(700000))), SOAP_LENGTH,
       "A value of the reply exceeds the limit of 300000 bytes", 300000},
      {"inline base64 of 20,000 bytes past a bound of 1,000", true,
       LoopbackServer::Http(200, Devices(Base64Of(20000))), SOAP_LENGTH,
       "A value of the reply exceeds the limit of 1000 bytes", 1000},
  };
  LoopbackServer server;
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    markByte = c.markByte;
    const kv::wire::ValueRoom::MarkSource before =
        kv::wire::ValueRoom::UseMarkSource(c.markByte < 0 ? nullptr : FixedMark);
    std::string text;
    EXPECT_EQ(CallWithLimits(server, c, text), c.expected) << text;
    if (c.expected != SOAP_OK) EXPECT_NE(text.find(c.why), std::string::npos) << text;
    kv::wire::ValueRoom::UseMarkSource(before);
  }
}

// One call answered from memory under the limits given, 1 KiB a receive
// (so that the heap is sampled often, also while a compressed body is
// inflated); the heap it added at its peak goes to `heap`.
template <class Proxy, class Request, class Response>
int CallFromMemory(const std::string &reply, int (Proxy::*operation)(Request *, Response *), ULONG64 maxReply,
                   long maxValue, size_t &heap, std::string &faultText, size_t readSize = 1024) {
  MemoryReply memory(reply.data(), reply.size(), readSize);
  HeapPeak peak;
  const int rc = memory.Call(
      operation,
      [&](Proxy &proxy) {
        proxy.SetReplyLimits(maxReply, maxValue);
        peak.Watch(&proxy);
      },
      [&](Proxy &proxy, Response &, int) {
        peak.Sample();
        faultText = FaultText(proxy);
      });
  heap = peak.Added();
  return rc;
}

// Memory follows the bytes that arrive: no head declares room that is
// taken before its bytes come, a chunked gzip body is inflated as it is
// read, and no value takes a block much past the value bound (the runtime
// doubles the buffer it reads a value into whenever it is full).
TEST(ReplyLimits, MemoryFollowsTheBytesThatArrive) {
  constexpr ULONG64 kReply = 16 << 20;
  constexpr long kValue = 1 << 20;
  const std::string base64Over((kValue / 3 + 1000) * 4, 'A');
  const std::string base64At(kValue / 3 * 4, 'A');
  std::string chunkedBomb = LoopbackServer::Http(
      200,
      LoopbackServer::Gzip(LoopbackServer::Envelope("<CLASHRULE:listClashRulesResponse" + kClashNs + ">" +
                                                    Repeated("<u/>", 2 << 20) + "</CLASHRULE:listClashRulesResponse>")),
      "Content-Encoding: gzip\r\n");
  chunkedBomb = HttpChunked(chunkedBomb);
  // 24 MiB of XML: elements alike, and rules as a server lists them.
  const std::string like =
      LoopbackServer::Gzip(Rules("a").insert(Rules("a").find("<return>"), Repeated("<u/>", 6 << 20)));
  std::string rules;
  for (int i = 0; rules.size() < (24u << 20); ++i)
    rules += "<return><ruleId>" + std::to_string(i * 7919 % 1000003) + "</ruleId><ruleName>碰撞规则-" +
             std::to_string(i) + " 主体构件与次要构件的净距不小于" + std::to_string(i % 300) + "毫米，适用于" +
             std::to_string(i % 40) +
             "层及以上的全部楼层，" + std::to_string(i % 7) + "号机电管线与" + std::to_string(i % 11) +
             "号结构梁的交叉处另行复核" +
             "</ruleName><isDefaultRule>" + (i % 5 ? "false" : "true") + "</isDefaultRule></return>";
  const std::string listed = LoopbackServer::Gzip(LoopbackServer::Envelope(
      "<CLASHRULE:listClashRulesResponse" + kClashNs + ">" + rules + "</CLASHRULE:listClashRulesResponse>"));
  struct MemoryCase {
    const char *name;
    bool device;
    std::string reply;
    ULONG64 maxReply;
    long maxValue;
    int expected;
    size_t maxHeap;
    const char *why;
    size_t readSize = 1024;  // bytes a receive gives at most
  } kCases[] = {
      {"a DIME record declaring 64 MiB, one byte sent", true, DimeRecords(LastRecord("p", 64u << 20)), kReply, 64 << 20,
       SOAP_EOF, 1 << 20, "inside a DIME record"},
      {"8 MiB of <u/> inflated from HTTP chunks, over a reply limit of 1 MiB", false, chunkedBomb, 1 << 20,
       kMaxValue, SOAP_LENGTH, 512 << 10, "limit"},
      // A small compressed body may not make a call parse hundreds of MiB.
      {"gzip inflating past 16 MiB and 32 times its size", false,
       LoopbackServer::Http(200, like, "Content-Encoding: gzip\r\n"), 64 << 20, kValue, SOAP_LENGTH, 1 << 20,
       "inflates"},
      {"raw deflate data inflating past 16 MiB and 32 times its size", false,
       LoopbackServer::Http(200, LoopbackServer::Deflate(Rules("a").insert(Rules("a").find("<return>"), Repeated("<u/>", 6 << 20)), true),
                            "Content-Encoding: deflate\r\n"),
       64 << 20, kValue, SOAP_LENGTH, 1 << 20, "inflates"},
      // Dropped as they are read.
      {"8 MiB of interim responses", false,
       Repeated("HTTP/1.1 103 Early Hints\r\nLink: <" + std::string(8000, 'l') + ">\r\n\r\n", 1000) +
           LoopbackServer::Http(200, Rules("a")),
       kReply, kValue, SOAP_LENGTH, 256 << 10, "interim"},
      {"gzip of 24 MiB of rules", false, LoopbackServer::Http(200, listed, "Content-Encoding: gzip\r\n"), 64 << 20,
       kValue, SOAP_OK, size_t{1} << 30, ""},
      {"4 MiB of blanks between elements", false,
       LoopbackServer::Http(200, Rules("a").insert(Rules("a").find("</return>") + 9, std::string(4 << 20, ' '))),
       kReply, kValue, SOAP_LENGTH, kValue * 3 / 2, "limit"},
      {"an attribute's value of 4 MiB", false,
       LoopbackServer::Http(200, Rules("a").insert(Rules("a").find("<return>") + 7,
                                                   " a='" + std::string(4 << 20, 'v') + "'")),
       kReply, kValue, SOAP_LENGTH, kValue * 3 / 2, "limit"},
      // A value read whole is copied out of the buffer it was read into (a
      // text once more, into the response's string).
      {"a text at the value bound", false, LoopbackServer::Http(200, Rules(std::string(kValue, 'x'))), kReply, kValue,
       SOAP_OK, kValue * 7 / 2, ""},
      {"a text one byte past the value bound", false, LoopbackServer::Http(200, Rules(std::string(kValue + 1, 'x'))),
       kReply, kValue, SOAP_LENGTH, kValue * 3 / 2, "limit"},
      // Each "/>" goes out in a section of its own, seven times as long: the
      // runtime takes what the check owes before it reads on.
      {"4 MiB of \"/>\" in a CDATA section, past the value bound", false,
       LoopbackServer::Http(200, Rules("<![CDATA[" + Repeated("/>", 2 << 20) + "]]>")), kReply, kValue, SOAP_LENGTH,
       kValue * 5 / 2, "limit", 64 << 10},
      {"base64 at the value bound", true, LoopbackServer::Http(200, Devices(base64At)), kReply, kValue, SOAP_OK,
       kValue * 5 / 2, ""},
      {"base64 past the value bound", true, LoopbackServer::Http(200, Devices(base64Over)), kReply, kValue,
       SOAP_LENGTH, kValue * 3 / 2, "limit"},
  };
  for (const MemoryCase &c : kCases) {
    SCOPED_TRACE(c.name);
    size_t heap = 0;
    std::string text;
    const int rc =
        c.device ? CallFromMemory(c.reply, &VXBeingExtractedDeviceWebServiceSoapBindingProxy::listDevice, c.maxReply,
                                  c.maxValue, heap, text, c.readSize)
                 : CallFromMemory(c.reply, &VXClashRuleWebServiceSoapBindingProxy::listClashRules, c.maxReply,
                                  c.maxValue, heap, text, c.readSize);
    EXPECT_EQ(rc, c.expected) << text;
    EXPECT_NE(text.find(c.why), std::string::npos) << text;
    EXPECT_LT(heap, c.maxHeap);
  }
}

// The look-aside buffer's steps reach one just past the mark and what a
// receive can add, close to the bound.
// A text past the value bound is refused as soon as it passes it, with the
// one reason, however the reply is framed: no more than the bound and a few
// receives of it are read.
TEST(ReplyLimits, TextPastTheBoundIsRefusedAsItPassesIt) {
  constexpr long kBound = 1 << 20;
  const std::string body = Rules(std::string(16 << 20, 'x'));
  const std::string type = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
  std::string chunked = type + "Transfer-Encoding: chunked\r\n\r\n";
  for (size_t at = 0; at < body.size(); at += 65536) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", std::min<size_t>(65536, body.size() - at));
    chunked += size + body.substr(at, 65536) + "\r\n";
  }
  const struct {
    const char *name;
    std::string reply;
  } kCases[] = {
      {"with a length", LoopbackServer::Http(200, body)},
      {"to the close", type + "Connection: close\r\n\r\n" + body},
      {"chunked", chunked + "0\r\n\r\n"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryReply memory(c.reply.data(), c.reply.size(), 4096);
    std::string text;
    const int rc = memory.Call(
        &VXClashRuleWebServiceSoapBindingProxy::listClashRules,
        [&](VXClashRuleWebServiceSoapBindingProxy &proxy) { proxy.SetReplyLimits(0, kBound); },
        [&](VXClashRuleWebServiceSoapBindingProxy &proxy, CLASHRULE__listClashRulesResponse &, int) {
          text = FaultText(proxy);
        });
    EXPECT_EQ(rc, SOAP_LENGTH);
    EXPECT_EQ(text, "A value of the reply exceeds the limit of 1048576 bytes");
    EXPECT_LT(memory.Received(), static_cast<size_t>(2 * kBound));
  }
}

// A list holds at most 100,001 entries (the runtime's bound): one more is
// refused with a reason that names the bound.
TEST(ReplyLimits, ListEntriesAreBoundByName) {
  for (const size_t entries : {100001, 100002}) {
    SCOPED_TRACE(entries);
    const std::string reply = LoopbackServer::Http(
        200, LoopbackServer::Envelope("<CLASHRULE:listClashRulesResponse" + kClashNs + ">" +
                                      Repeated("<return/>", entries) + "</CLASHRULE:listClashRulesResponse>"));
    MemoryReply memory(reply.data(), reply.size());
    std::string text;
    size_t read = 0;
    const int rc = memory.Call(
        &VXClashRuleWebServiceSoapBindingProxy::listClashRules, [](VXClashRuleWebServiceSoapBindingProxy &) {},
        [&](VXClashRuleWebServiceSoapBindingProxy &proxy, CLASHRULE__listClashRulesResponse &response, int) {
          text = FaultText(proxy);
          read = response.return_.size();
        });
    if (entries == 100001) {
      EXPECT_EQ(rc, SOAP_OK);
      EXPECT_EQ(read, entries);
      continue;
    }
    EXPECT_EQ(rc, SOAP_OCCURS);
    EXPECT_EQ(text,
              "The reply holds a list of more than 100001 entries, or an element fewer or more times than its type "
              "allows");
  }
}

TEST(ReplyLimits, ValueRoomStepsEndJustPastTheBound) {
  using kv::wire::ValueRoom;
  for (uint64_t bound : {uint64_t{2048}, uint64_t{256} << 10, uint64_t{1} << 20, uint64_t{268435456},
                         uint64_t{268435456} + 12345, uint64_t{512} << 20}) {
    SCOPED_TRACE(bound);
    const uint64_t mark = ValueRoom::Mark(bound);
    EXPECT_GT(mark, bound);
    const uint64_t need = mark + ValueRoom::kMarkSize + ValueRoom::kAhead;
    const uint64_t cap = ValueRoom::Cap(bound);
    EXPECT_GE(cap, need);
    EXPECT_LE(cap, need + need / 4096 + 1);
    // A doubling of the first size reaches the step exactly.
    uint64_t size = ValueRoom::FirstSize(bound);
    EXPECT_GE(size, uint64_t{SOAP_LABLEN});
    while (size < cap) size *= 2;
    EXPECT_EQ(size, cap);
    // When the runtime grows the buffer to the step, it holds half of it:
    // the mark can stand there, a receive's worth ahead.
    EXPECT_LT(cap / 2 + ValueRoom::kAhead, mark);
  }
}

TEST(ReplyLimits, DefaultsAreFarAboveRealReplies) {
  VXClashRuleWebServiceSoapBindingProxy proxy;
  EXPECT_EQ(proxy.recv_maxlength, kv::wire::kDefaultMaxReplyBytes);
  EXPECT_EQ(proxy.maxlength, kv::wire::kDefaultMaxValueBytes);
  EXPECT_GE(kv::wire::kDefaultMaxReplyBytes, 512ull << 20);
  EXPECT_GE(kv::wire::kDefaultMaxValueBytes, 256L << 20);
}

}  // namespace
}  // namespace kv::test
