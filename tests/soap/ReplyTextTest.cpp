// The XML text of a reply: a DOCTYPE or a character XML forbids refuses the
// reply; invalid UTF-8 becomes U+FFFD and keeps the text around it; good
// replies (references, CDATA, Latin-1, gzip, chunked, MTOM with binary
// attachments) read as before.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "AttachmentPackage.h"
#include "LoopbackServer.h"
#include "Proxies.h"
#include "WireTestUtil.h"

namespace kv::test {
namespace {

const std::string kPathNs = std::string(" xmlns:ns=\"") + kv::wire::kPathwalkAreaUri + "\"";

std::string PathReply(const std::string &pathName) {
  return LoopbackServer::Envelope("<ns:listPathResponse" + kPathNs + "><return><pathName>" + pathName +
                                  "</pathName><pathId>after</pathId></return></ns:listPathResponse>");
}

struct Result {
  int rc = -1;
  std::string fault;
  std::string detail;
  std::string pathName;  // of the first path
  std::string pathId;
};

Result ListPaths(const std::string &rawReply) {
  LoopbackServer server;
  server.Reply(rawReply);
  VXPathWebServiceSoapBindingProxy proxy;
  UseUtf8(proxy);
  const std::string url = server.Url("/RUVU/x");
  proxy.soap_endpoint = url.c_str();
  WALKPATH__listPath request;
  WALKPATH__listPathResponse response;
  Result result;
  result.rc = proxy.listPath(&request, &response);
  if (const char *text = proxy.soap_fault_string()) result.fault = text;
  if (const char *text = proxy.soap_fault_detail()) result.detail = text;
  if (!response.return_.empty() && response.return_[0]) {
    if (response.return_[0]->pathName) result.pathName = *response.return_[0]->pathName;
    if (response.return_[0]->pathId) result.pathId = *response.return_[0]->pathId;
  }
  return result;
}

// A 200 reply in chunks of seven bytes.
std::string Chunked(const std::string &body) {
  std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (size_t at = 0; at < body.size(); at += 7) {
    const std::string part = body.substr(at, 7);
    char size[16];
    std::snprintf(size, sizeof(size), "%zx\r\n", part.size());
    reply += size + part + "\r\n";
  }
  return reply + "0\r\n\r\n";
}

TEST(ReplyText, ForbiddenTextRefusesTheReply) {
  const struct {
    const char *name;
    std::string reply;
  } kCases[] = {
      {"reference to U+0000", LoopbackServer::Http(200, PathReply("a&#0;b"))},
      {"hex reference to U+0000", LoopbackServer::Http(200, PathReply("a&#x0;b"))},
      {"raw NUL", LoopbackServer::Http(200, PathReply(std::string("a\0b", 3)))},
      {"raw control character", LoopbackServer::Http(200, PathReply("a\x01" "b"))},
      {"reference to a control character", LoopbackServer::Http(200, PathReply("a&#x1F;b"))},
      {"reference to U+FFFE", LoopbackServer::Http(200, PathReply("a&#xFFFE;b"))},
      {"reference to a surrogate", LoopbackServer::Http(200, PathReply("a&#55296;b"))},
      {"reference beyond U+10FFFF", LoopbackServer::Http(200, PathReply("a&#x110000;b"))},
      {"raw U+FFFF", LoopbackServer::Http(200, PathReply("a\xEF\xBF\xBF" "b"))},
      {"malformed reference", LoopbackServer::Http(200, PathReply("a&#xZ;b"))},
      {"undeclared entity", LoopbackServer::Http(200, PathReply("a&ent;b"))},
      {"NUL in an attribute", LoopbackServer::Http(200, LoopbackServer::Envelope(
                                                            "<ns:listPathResponse" + kPathNs + " a=\"&#0;\"/>"))},
      {"DOCTYPE with an entity",
       LoopbackServer::Http(200, "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"expanded\">]>" +
                                     PathReply("&e;").substr(PathReply("").find("<SOAP-ENV:Envelope")))},
      {"NUL, chunked", Chunked(PathReply("a&#0;b"))},
      {"DOCTYPE, gzip",
       LoopbackServer::Http(200, LoopbackServer::Gzip("<!DOCTYPE SOAP-ENV:Envelope>" + PathReply("a")),
                            "Content-Encoding: gzip\r\n")},
      {"ISO-8859-1 declared inside the root",
       LoopbackServer::Http(200, PathReply("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>caf\xE9"))},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(c.reply);
    EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
    EXPECT_EQ(r.fault, "Broken reply");
    EXPECT_NE(r.detail.find("The reply"), std::string::npos) << r.detail;
    EXPECT_EQ(r.pathName, "");
  }
}

TEST(ReplyText, InvalidUtf8BecomesReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    const char *name;
    std::string text;
    std::string expected;
  } kCases[] = {
      {"lead byte without its continuation", "x\xC3(y", "x" + fffd + "(y"},
      {"overlong slash", "a\xC0\xAF" "b", "a" + fffd + fffd + "b"},
      {"truncated three-byte sequence", "\xE4\xB8" "z", fffd + "z"},
      {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"stray continuation and high bytes", "\x80\xFF" "ok", fffd + fffd + "ok"},
      {"valid text stays", "巡视路线 😀", "巡视路线 😀"},
      {"references and predefined entities", "&#x4E2D;&#25991;&amp;&lt;&gt;&quot;&apos;", "中文&<>\"'"},
      {"CDATA holds references literally", "<![CDATA[&#0; <!DOCTYPE x>]]>", "&#0; <!DOCTYPE x>"},
      {"comment with a DOCTYPE inside", "a<!-- <!DOCTYPE x> &#0; -->b", "ab"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(LoopbackServer::Http(200, PathReply(c.text)));
    ASSERT_EQ(r.rc, SOAP_OK) << r.fault;
    EXPECT_EQ(r.pathName, c.expected);
    EXPECT_EQ(r.pathId, "after");
  }
}

TEST(ReplyText, GoodRepliesReadAsBefore) {
  // Latin-1 declared in the XML declaration.
  std::string latin = PathReply("caf\xE9");
  latin.replace(latin.find("<SOAP-ENV:Envelope"), 0, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  // The runtime finds the encoding in the first 63 bytes of the declaration.
  auto declared = [](int blanks, const std::string &text) {
    std::string reply = PathReply(text);
    reply.replace(reply.find("<SOAP-ENV:Envelope"), 0,
                  "<?xml version=\"1.0\"" + std::string(blanks, ' ') + "encoding=\"ISO-8859-1\"?>");
    return LoopbackServer::Http(200, reply);
  };
  const std::string body = PathReply("甲乙");
  // A reply larger than the engine's buffer, with multi-byte text across
  // every buffer boundary.
  std::string large;
  for (int i = 0; i < 30000; ++i) large += "路";
  const struct {
    const char *name;
    std::string reply;
    std::string expected;
  } kCases[] = {
      {"latin-1", LoopbackServer::Http(200, latin), "café"},
      {"gzip", LoopbackServer::Http(200, LoopbackServer::Gzip(body), "Content-Encoding: gzip\r\n"), "甲乙"},
      {"chunked", Chunked(body), "甲乙"},
      {"chunked, invalid UTF-8 across chunks", Chunked(PathReply("a\xC3(\xE4\xB8\xADz")), "a\xEF\xBF\xBD(中z"},
      {"large", LoopbackServer::Http(200, PathReply(large)), large},
      {"long references across chunks", Chunked(PathReply("&#x0001F600;&#00000000060;")), "\xF0\x9F\x98\x80<"},
      {"latin-1, chunked", Chunked(latin), "café"},
      {"latin-1, gzip", LoopbackServer::Http(200, LoopbackServer::Gzip(latin), "Content-Encoding: gzip\r\n"), "café"},
      {"latin-1 declared within the bytes read", declared(27, "caf\xE9"), "café"},
      {"latin-1 declared beyond the bytes read", declared(28, "caf\xC3\xA9"), "café"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(c.reply);
    ASSERT_EQ(r.rc, SOAP_OK) << r.fault;
    EXPECT_EQ(r.pathName, c.expected);
    EXPECT_EQ(r.pathId, "after");
  }
}

std::string FaultReply(const std::string &text, const std::string &value) {
  return LoopbackServer::Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + text +
                                  "</faultstring><detail><e a=\"" + value + "\">t</e></detail></SOAP-ENV:Fault>");
}

std::string Latin(const std::string &body) {
  std::string text = body;
  text.replace(text.find("<SOAP-ENV:Envelope"), 0, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
  return text;
}

// Every character reference is read as its character, however many digits
// it has, in element text, in a fault string and in an attribute's value,
// in UTF-8 and ISO-8859-1 replies; '<' and '&' stay text.
TEST(ReplyText, CharacterReferencesReadWhole) {
  const struct {
    const char *reference;
    std::string expected;
  } kCases[] = {
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"&#x10000;", "\xF0\x90\x80\x80"},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      {"&#1114111;", "\xF4\x8F\xBF\xBF"},
      {"&#x0041;", "A"},
      {"&#x00041;", "A"},
      {"&#0000065;", "A"},
      {"&#0000000000000000000000000000065;", "A"},
      {"&#x0004E2D;&#x00E9;", "中é"},
      {"&#60;&#38;", "<&"},
      {"&#x00003C;/pathName&#x00003E;&#0000038;amp;", "</pathName>&amp;"},
      {"&#0000034;&#x000027;", "\"'"},
  };
  for (const bool latin : {false, true}) {
    for (const auto &c : kCases) {
      SCOPED_TRACE(std::string(c.reference) + (latin ? ", ISO-8859-1" : ", UTF-8"));
      // A raw character beside the reference reads as before.
      const std::string raw = latin ? "\xE9" : "\xC3\xA9";
      auto text = [&](const std::string &body) { return latin ? Latin(body) : body; };
      Result r = ListPaths(LoopbackServer::Http(200, text(PathReply(raw + c.reference + raw))));
      EXPECT_EQ(r.rc, SOAP_OK) << r.fault << r.detail;
      EXPECT_EQ(r.pathName, "é" + c.expected + "é");
      EXPECT_EQ(r.pathId, "after");
      r = ListPaths(LoopbackServer::Http(500, text(FaultReply(c.reference + raw, raw + c.reference))));
      EXPECT_EQ(r.rc, SOAP_SVR_FAULT);
      EXPECT_EQ(r.fault, c.expected + "é");
      EXPECT_EQ(r.detail, "<e a=\"é" + c.expected + "\">t</e>");
    }
  }
}

TEST(ReplyText, BinaryAttachmentsPassUnchanged) {
  std::ifstream in(KV_FUZZ_CORPUS "/listDevice/mtom.http", std::ios::binary);
  ASSERT_TRUE(in);
  std::string reply((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Framed by the close of the connection: what a length changes is the
  // framing's business, not the text's.
  reply.erase(reply.find("Content-Length:"), reply.find("\r\n", reply.find("Content-Length:")) + 2 -
                                                 reply.find("Content-Length:"));
  const std::string attachment = reply.substr(reply.rfind("\r\n\r\n") + 4, reply.rfind("\r\n--BOUNDARY--") -
                                                                           reply.rfind("\r\n\r\n") - 4);
  ASSERT_NE(attachment.find('\0'), std::string::npos);
  // The same with ISO-8859-1 text: the text is handed on as UTF-8, the
  // attachment as it came.
  std::string latin = reply;
  latin.replace(latin.find("encoding=\"UTF-8\""), 16, "encoding=\"ISO-8859-1\"");
  latin.replace(latin.find("<deviceName>d<"), 14, "<deviceName>caf\xE9<");
  for (const auto &[text, name] : {std::pair{reply, "d"}, std::pair{latin, "café"}}) {
    SCOPED_TRACE(name);
    LoopbackServer server;
    server.Reply(text);
    VXBeingExtractedDeviceWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);
    UseUtf8(proxy);
    const std::string url = server.Url("/RUVU/x");
    proxy.soap_endpoint = url.c_str();
    DEVICE__listDevice request;
    DEVICE__listDeviceResponse response;
    ASSERT_EQ(proxy.listDevice(&request, &response), SOAP_OK) << proxy.soap_fault_string();
    ASSERT_EQ(response.return_.size(), 1u);
    ASSERT_NE(response.return_[0]->deviceName, nullptr);
    EXPECT_EQ(*response.return_[0]->deviceName, name);
    ASSERT_NE(response.return_[0]->picFile, nullptr);
    const xsd__base64Binary &pic = *response.return_[0]->picFile;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(pic.__ptr), pic.__size), attachment);
  }
}

// A getListDevicePicFile reply packaged as `packaging` whose envelope,
// declared ISO-8859-1 text when `latin`, holds a device `id` and its
// picture as an attachment.
std::string PictureReply(Packaging packaging, bool latin, const std::string &id, const Attachment &picture) {
  const std::string body = std::string("<ns:getListDevicePicFileResponse xmlns:ns=\"") + kv::wire::kPathwalkAreaUri +
                           "\"><return><deviceId>" + id + "</deviceId>" +
                           BlockElement(packaging, "picFile", picture.id) +
                           "</return></ns:getListDevicePicFileResponse>";
  const std::string declaration = latin ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" : "";
  if (packaging == Packaging::kDime) {
    const std::string message =
        package_detail::DimeRecord(0x04, "", "http://schemas.xmlsoap.org/soap/envelope/",
                                   declaration + package_detail::Envelope(body)) +
        package_detail::DimeRecord(0x02, picture.id, "application/octet-stream", picture.bytes);
    return LoopbackServer::Http(200, message, "", "application/dime");
  }
  std::string reply = PackagedReply(packaging, body, {picture});
  const std::string type = reply.substr(reply.find("Content-Type: ") + 14);
  const size_t head = reply.find("\r\n\r\n") + 4;
  std::string message = reply.substr(head);
  message.insert(message.find("<SOAP-ENV:Envelope"), declaration);
  return LoopbackServer::Http(200, message, "", type.substr(0, type.find("\r\n")));
}

// Long references and ISO-8859-1 text change the length of the text the
// runtime reads: attachments after it come as they were sent.
TEST(ReplyText, RewrittenTextKeepsAttachmentsWhole) {
  const Attachment picture{"pic1", std::string("\x89PNG\0", 5) + "\xE9&#x0001F600;\xC3("};
  for (const Packaging packaging : {Packaging::kMtom, Packaging::kMime, Packaging::kDime}) {
    for (const bool latin : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(packaging)) + (latin ? ", ISO-8859-1" : ", UTF-8"));
      const std::string raw = latin ? "\xE9" : "\xC3\xA9";
      LoopbackServer server;
      server.Reply(PictureReply(packaging, latin, raw + "&#x0001F600;&#0000060;" + raw, picture));
      VXBeingExtractedDeviceWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);  // as the runner makes it
      UseUtf8(proxy);
      const std::string url = server.Url("/RUVU/x");
      proxy.soap_endpoint = url.c_str();
      DEVICE__getListDevicePicFile request;
      DEVICE__getListDevicePicFileResponse response;
      ASSERT_EQ(proxy.getListDevicePicFile(&request, &response), SOAP_OK) << proxy.soap_fault_string();
      ASSERT_EQ(response.return_.size(), 1u);
      ASSERT_NE(response.return_[0]->deviceId, nullptr);
      EXPECT_EQ(*response.return_[0]->deviceId, "é\xF0\x9F\x98\x80<é");
      ASSERT_NE(response.return_[0]->picFile, nullptr);
      const xsd__base64Binary &pic = *response.return_[0]->picFile;
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(pic.__ptr), pic.__size), picture.bytes);
    }
  }
}

}  // namespace
}  // namespace kv::test
