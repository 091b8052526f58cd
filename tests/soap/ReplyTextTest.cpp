// The XML text of a reply: what is not well-formed XML 1.0, a DOCTYPE or a
// character XML forbids refuses the reply; invalid UTF-8 becomes U+FFFD and
// keeps the text around it; line ends read as XML reads them; good replies
// (references, CDATA, comments, processing instructions, Latin-1, gzip,
// chunked, MTOM with binary attachments) read as before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "AttachmentPackage.h"
#include "LoopbackServer.h"
#include "Proxies.h"
#include "ScriptedServer.h"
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
  std::string pathdata;
  size_t paths = 0;
};

// The paths of the server at `url`; `prepare` changes the proxy before the
// call.
template <class Prepare = void (*)(VXPathWebServiceSoapBindingProxy &)>
Result ListPathsAt(const std::string &url, Prepare prepare = [](VXPathWebServiceSoapBindingProxy &) {}) {
  VXPathWebServiceSoapBindingProxy proxy;
  UseUtf8(proxy);
  prepare(proxy);
  proxy.soap_endpoint = url.c_str();
  WALKPATH__listPath request;
  WALKPATH__listPathResponse response;
  Result result;
  result.rc = proxy.listPath(&request, &response);
  if (const char *text = proxy.soap_fault_string()) result.fault = text;
  if (const char *text = proxy.soap_fault_detail()) result.detail = text;
  result.paths = response.return_.size();
  if (!response.return_.empty() && response.return_[0]) {
    if (response.return_[0]->pathName) result.pathName = *response.return_[0]->pathName;
    if (response.return_[0]->pathId) result.pathId = *response.return_[0]->pathId;
    if (const xsd__base64Binary *data = response.return_[0]->pathdata; data && data->__ptr)
      result.pathdata.assign(reinterpret_cast<const char *>(data->__ptr), static_cast<size_t>(data->__size));
  }
  return result;
}

// The same, answered by `rawReply`.
template <class Prepare = void (*)(VXPathWebServiceSoapBindingProxy &)>
Result ListPaths(const std::string &rawReply, Prepare prepare = [](VXPathWebServiceSoapBindingProxy &) {}) {
  LoopbackServer server;
  server.Reply(rawReply);
  return ListPathsAt(server.Url("/RUVU/x"), prepare);
}

// `body` (of LoopbackServer::Envelope) without its XML declaration.
std::string Undeclared(const std::string &body) { return body.substr(body.find("?>") + 2); }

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
      // The first byte of a byte order mark, but not at the start.
      {"NUL after U+FFFD in a processing instruction's target",
       LoopbackServer::Http(200, "<?x\xEF\xBF\xBD?>" + Undeclared(PathReply(std::string("a\0b", 3))))},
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

// `body` (of LoopbackServer::Envelope) with `declaration` for its own.
std::string Declared(const std::string &body, const std::string &declaration) {
  std::string text = body;
  return text.replace(0, text.find("?>") + 2, declaration);
}

std::string Latin(const std::string &body) {
  return Declared(body, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
}

TEST(ReplyText, GoodRepliesReadAsBefore) {
  // Latin-1 declared in the XML declaration.
  const std::string latin = Latin(PathReply("caf\xE9"));
  // The runtime looks for the encoding in the first 63 bytes of the
  // declaration only; the check reads it whole.
  auto declared = [](int blanks, const std::string &text) {
    const std::string declaration =
        "<?xml version=\"1.0\"" + std::string(blanks, ' ') + "encoding=\"ISO-8859-1\"?>";
    return LoopbackServer::Http(200, Declared(PathReply(text), declaration));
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
      {"latin-1 declared beyond the bytes the runtime reads", declared(28, "caf\xE9"), "café"},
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

const std::string kEnv =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>";
const std::string kEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
const std::string kResponse = "<ns:listPathResponse" + kPathNs + ">";

// A listPath reply with `before` ahead of the envelope, `between` in the
// response ahead of its path, and `text` as the path's name.
std::string Around(const std::string &before, const std::string &between, const std::string &text = "p") {
  return before + kEnv + kResponse + between + "<return><pathName>" + text +
         "</pathName><pathId>after</pathId></return></ns:listPathResponse>" + kEnd;
}

// The same with `text` right before `endTag`, the body's or the envelope's.
std::string BeforeEnd(const std::string &endTag, const std::string &text) {
  std::string body = Around("", "");
  return body.insert(body.rfind(endTag), text);
}

// The same with `after` between the end of the response and the end of the
// body.
std::string AfterResponse(const std::string &after) { return BeforeEnd("</SOAP-ENV:Body>", after); }

// The same with `after` between the end of the body and the end of the
// envelope.
std::string AfterBody(const std::string &after) { return BeforeEnd("</SOAP-ENV:Envelope>", after); }

const std::string kEmptyEnvelope = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"/>";
const char kMalformedTag[] = "The reply holds a malformed tag";
const char kMismatchedEnd[] = "The reply holds an end tag that does not match its start tag";
const char kMalformedDeclaration[] = "The reply holds a malformed XML declaration";
const char kUnknownEncoding[] = "The reply declares an encoding other than UTF-8, US-ASCII or ISO-8859-1";
const char kMalformedInstruction[] = "The reply holds a malformed processing instruction";

TEST(ReplyText, MarkupThatIsNotWellFormedIsRefused) {
  const struct {
    const char *name;
    std::string body;
    const char *refusal;
  } kCases[] = {
      // The runtime skips blanks after '<', skips "<%...>" and reads "<b/ >"
      // as an open element when it skips an unknown one.
      {"a blank after '<'", Around("", "< !--a=\"b\"/>"), kMalformedTag},
      {"'%' after '<'", Around("", "<%x>"), kMalformedTag},
      {"a blank between '/' and '>'", Around("", "<junk><b/ ></junk>"), kMalformedTag},
      // Tags.
      {"an end tag of another element", Around("", "<x>a</y>"), kMismatchedEnd},
      {"an end tag of an element that is not open", Around("", "</x>"), kMismatchedEnd},
      {"an end tag with a character no name holds", Around("", "<x></x%y>"), kMismatchedEnd},
      {"a blank after \"</\"", Around("", "<x></ x>"), kMalformedTag},
      {"an attribute in an end tag", Around("", "<x></x a=\"1\">"), kMalformedTag},
      {"an attribute twice", Around("", "<x a=\"1\" b='2' a=\"3\"/>"),
       "The reply holds an attribute twice in one element"},
      {"an attribute without a value", Around("", "<x b>"), kMalformedTag},
      {"a value without quotes", Around("", "<x b=c>"), kMalformedTag},
      {"a quote in a name", Around("", "<x\"b\">"), kMalformedTag},
      {"attributes without a blank between them", Around("", "<x a=\"1\"b=\"2\"/>"), kMalformedTag},
      {"'<' in a value", Around("", "<x a=\"<\"/>"), kMalformedTag},
      {"a name that begins with a digit", Around("", "<1x/>"), kMalformedTag},
      {"a name that begins with '-'", Around("", "<-x/>"), kMalformedTag},
      {"a name that ends in ':'", Around("", "<x:/>"), kMalformedTag},
      {"a name with two ':'", Around("", "<x:y:z/>"), kMalformedTag},
      {"a name that begins with ':'", Around("", "<:x/>"), kMalformedTag},
      {"a character no name holds", Around("", "<belongT#o>7</belongT#o>"), kMalformedTag},
      {"an attribute name with a character no name holds", Around("", "<x a%b=\"1\"/>"), kMalformedTag},
      // Text and references.
      {"\"]]>\" in text", Around("", "<x>a]]>b</x>"), "The reply holds \"]]>\" in its text"},
      {"a hex reference without digits", Around("", "<x>&#x;</x>"), "The reply holds a malformed character reference"},
      {"an 'x' after a decimal zero", Around("", "<x>&#0x41;</x>"), "The reply holds a malformed character reference"},
      {"an 'x' after decimal zeros", Around("", "<x>&#0000x1F600;</x>"),
       "The reply holds a malformed character reference"},
      {"an 'x' after hex zeros", Around("", "<x>&#x00x41;</x>"), "The reply holds a malformed character reference"},
      {"'&' alone", Around("", "<x>a & b</x>"), "The reply holds a malformed character or entity reference"},
      // Comments, CDATA, processing instructions.
      {"\"--\" in a comment", Around("", "<!-- a -- b -->"), "The reply holds a malformed comment"},
      {"a comment ending in \"--->\"", Around("", "<!--a--->"), "The reply holds a malformed comment"},
      {"CDATA before the root", Around("<![CDATA[x]]>", ""),
       "The reply holds a CDATA section outside its root element"},
      {"a processing instruction without a target", Around("", "<?" "?>"), kMalformedInstruction},
      {"a target with a character no name holds", Around("", "<?a#b?>"), kMalformedInstruction},
      {"a target followed by '?' and more", Around("", "<?a?b?>"), kMalformedInstruction},
      {"'>' after '?' in a processing instruction", Around("", "<?pi ? > <x/> ?>"),
       "The reply holds a processing instruction with '<' or '>' after a '?'"},
      // The declaration and the root.
      {"an XML declaration after the start", Around("", "<?xml version=\"1.0\"?>"),
       "The reply holds an XML declaration after its start"},
      {"an XML declaration after a blank", Around(" <?xml version=\"1.0\"?>", ""),
       "The reply holds an XML declaration after its start"},
      {"\"xml\" in another case", Around("<?xmL version=\"1.0\"?>", ""), kMalformedDeclaration},
      {"a declaration without a version", Around("<?xml encoding=\"UTF-8\"?>", ""), kMalformedDeclaration},
      {"a version that is not 1.x", Around("<?xml version=\"z.0\"?>", ""), kMalformedDeclaration},
      {"standalone before the encoding", Around("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?>", ""),
       kMalformedDeclaration},
      {"no '=' in the declaration", Around("<?xml version=\"1.0\" encoding\"UTF-8\"?>", ""), kMalformedDeclaration},
      {"an unquoted version", Around("<?xml version=1.0?>", ""), kMalformedDeclaration},
      {"a standalone other than yes or no", Around("<?xml version=\"1.0\" standalone=\"maybe\"?>", ""),
       kMalformedDeclaration},
      {"a second declaration right after the first", Around("<?xml version=\"1.0\"?><?xml version=\"1.0\"?>", ""),
       "The reply holds an XML declaration after its start"},
      {"windows-1252 declared", Around("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", ""), kUnknownEncoding},
      {"UTF-16 declared", Around("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", ""), kUnknownEncoding},
      {"ISO-8859-2 declared", Around("<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>", ""), kUnknownEncoding},
      {"a byte order mark and ISO-8859-1", Around("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", ""),
       "The reply declares another encoding than its byte order mark"},
      {"a byte from 0x80 on in US-ASCII", Around("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", "", "caf\xC3\xA9"),
       "The reply declares US-ASCII text but holds a byte from 0x80 on"},
      {"an element after an empty envelope", Around(kEmptyEnvelope, ""), "The reply holds a second root element"},
      {"text after an empty envelope", Around(kEmptyEnvelope + "y", ""), "The reply holds text after its root element"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(LoopbackServer::Http(200, c.body));
    EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
    EXPECT_EQ(r.fault, "Broken reply");
    EXPECT_EQ(r.detail, c.refusal);
    EXPECT_EQ(r.pathName, "");
  }
}

// Text before the root element is no XML, and a root element other than an
// envelope no envelope: the runtime reads no further. With a status of
// success the call fails naming the text's fault; with another (an error
// page in HTML or plain text) it fails with the HTTP status, whatever
// follows.
TEST(ReplyText, WhatIsNoEnvelopeGivesTheStatus) {
  const char kTextBefore[] = "The reply is no XML document: it begins with text, not with its root element";
  const struct {
    int status;
    std::string body;
    int rc;
    const char *fault;
    const char *detail;
  } kCases[] = {
      {200, Around("x", ""), SOAP_SYNTAX_ERROR, "Broken reply", kTextBefore},
      {200, Around("<!--c--> x ", ""), SOAP_SYNTAX_ERROR, "Broken reply", kTextBefore},
      {200, Around("&#65;", ""), SOAP_SYNTAX_ERROR, "Broken reply", kTextBefore},
      {200, Around("\xEF\xBB\xBF\xEF\xBB\xBF", ""), SOAP_SYNTAX_ERROR, "Broken reply",
       "The reply is no XML document: it begins with a second byte order mark"},
      {202, Around("\xEF\xBB\xBF \xEF\xBB\xBF", ""), SOAP_SYNTAX_ERROR, "Broken reply", kTextBefore},
      {500, "Internal error", 500, "HTTP Error", nullptr},
      {500, "<html><body>Bad gateway<br></body></html>", 500, "HTTP Error", nullptr},
      {200, "<html><body>Bad gateway<br>&nbsp;</body></html>", 200, "HTTP Error", nullptr},
      {400, "<?xml version=\"1.0\"?><error a='1' a='2'>x</error>", 400, "HTTP Error", nullptr},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.body);
    Result r = ListPaths(LoopbackServer::Http(c.status, c.body));
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_EQ(r.fault, c.fault);
    if (c.detail) EXPECT_EQ(r.detail, c.detail);
    EXPECT_EQ(r.pathName, "");
  }
}

// Well-formed forms beside the refused ones read as XML reads them.
TEST(ReplyText, WellFormedMarkupIsRead) {
  const struct {
    const char *name;
    std::string body;
    std::string expected;
  } kCases[] = {
      {"comments", Around("<!-- c - d -->\n<!---->", "<!--->-->", "a<!--c-->b"), "ab"},
      {"CDATA", Around("", "<x><![CDATA[x]]></x>", "a<![CDATA[<a>&amp; ]] ]]]>b"), "a<a>&amp; ]] ]b"},
      {"processing instructions", Around("<?pi x?><?a?>", "<?b <c> d?>", "a<?e f?g?>b"), "ab"},
      {"blanks inside tags", Around("", "<x  a = \"1\"\n\tb='2' ></x ><y/><z\n/>"), "p"},
      {"'>' in a value and in text", Around("", "<x a=\"b>c\">d>e</x>", "1>0"), "1>0"},
      {"nested unknown elements", Around("", "<x><y><z a='1'>t</z><w/></y><v></v></x>"), "p"},
      {"'/>' in text, a value and CDATA of an unknown element",
       Around("", "<x><y>1/>2</y><y a='/>'>3</y><y><![CDATA[4/>5]]></y></x>", "a/>b"), "a/>b"},
      {"'/' and '>' apart by a comment, an instruction or the end of a CDATA section",
       Around("", "<x><y>1/<!---->>2/<?p?>>3</y><y><![CDATA[4/]]>>5</y></x>", "a/<!-- c -->>b/<![CDATA[/]]>>"),
       "a/>b//>"},
      // Where the runtime skips an element's children by counting its
      // markup: after the response and after the body.
      {"'/' and '>' apart by a comment in an element after the response", AfterResponse("<x><y>a/<!---->></y></x>"),
       "p"},
      {"'/' and '>' apart by an instruction in an element after the body", AfterBody("<x><y>a/<?p?>></y></x>"), "p"},
      {"'/' and '>' apart by the end of a CDATA section in an element after the body",
       AfterBody("<x><y><![CDATA[a/]]>></y></x>"), "p"},
      {"empty and blank CDATA sections between elements", Around("", "<x/><![CDATA[]]><x/><![CDATA[ \r\n\t]]>"), "p"},
      {"non-ASCII names", Around("", "<名前 属性='値' ns:é=\"1\">x</名前>"), "p"},
      {"a byte order mark", Around("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "", "\xC3\xA9"), "é"},
      {"a byte order mark alone", Around("\xEF\xBB\xBF", "", "\xC3\xA9"), "é"},
      {"a declaration with standalone and single quotes",
       Around("<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>", "", "x"), "x"},
      {"a declaration with blanks around '='",
       Around("<?xml version = \"1.0\" encoding = \"ISO-8859-1\"?>", "", "caf\xE9"), "café"},
      {"latin1 declared", Around("<?xml version=\"1.0\" encoding=\"latin1\"?>", "", "caf\xE9"), "café"},
      {"US-ASCII with references", Around("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>", "", "caf&#xE9; &#x4E2D;"),
       "café 中"},
      {"line ends", Around("\r\n", "\r\n", "a\r\nb\rc\nd\r"), "a\nb\nc\nd\n"},
      {"a CR as a reference", Around("", "", "a&#13;b&#xD;"), "a\rb\r"},
      {"line ends in CDATA", Around("", "", "<![CDATA[a\r\nb\rc]]>"), "a\nb\nc"},
      // The runtime reads nothing of the envelope after its body.
      {"text after the body", AfterBody("+"), "p"},
      {"text and elements after the body", AfterBody("x<y>z</y>&#65;<![CDATA[w]]><v/>"), "p"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(LoopbackServer::Http(200, c.body));
    EXPECT_EQ(r.rc, SOAP_OK) << r.fault << ": " << r.detail;
    EXPECT_EQ(r.pathName, c.expected);
    EXPECT_EQ(r.pathId, "after");
  }
  // A fault string's line ends, also in chunks of seven bytes, after "/>"
  // in a detail's text and value.
  for (const bool chunked : {false, true}) {
    const std::string body = kEnv +
                             "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><detail><x><c>a/>b</c>"
                             "<d a='/>'/></x></detail><faultstring>a\r\nb\r\rc&#13;</faultstring></SOAP-ENV:Fault>" +
                             kEnd;
    std::string reply = LoopbackServer::Http(500, body);
    if (chunked) reply = Chunked(body).replace(9, 6, "500 Internal Server Error");
    SCOPED_TRACE(chunked ? "chunked fault" : "fault");
    Result r = ListPaths(reply);
    EXPECT_EQ(r.rc, SOAP_SVR_FAULT);
    EXPECT_EQ(r.fault, "a\nb\n\nc\r");
  }
}

// A second envelope element after the body with markup the runtime counts
// wrong unless the check repairs it (a '/' and a '>' apart by a comment or
// the end of a CDATA section): the runtime would take that element's end
// tag for the envelope's, where the check has not yet seen the root's end
// when the reply comes in pieces. The reply reads alike whole and in
// pieces of 1 and 7 bytes over the connection.
TEST(ReplyText, ASecondEnvelopeAfterTheBodyReadsAlikeInPieces) {
  const struct {
    const char *name;
    std::string after;
  } kCases[] = {
      {"a comment in its text", "<SOAP-ENV:Envelope>a/<!---->></SOAP-ENV:Envelope>"},
      {"a CDATA section's end in its child", "<SOAP-ENV:Envelope><x><![CDATA[a/]]>></x></SOAP-ENV:Envelope>"},
  };
  for (const auto &c : kCases) {
    const std::string reply = LoopbackServer::Http(200, AfterBody(c.after));
    const size_t headEnd = reply.find("\r\n\r\n") + 4;
    for (const size_t piece : {0, 1, 7}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece) + " bytes (0: whole)");
      ScriptedServer server(piece ? ScriptedServer::Trickle(reply.substr(0, headEnd), reply.substr(headEnd), piece,
                                                            std::chrono::milliseconds(1))
                                  : ScriptedServer::AtOnce(reply),
                            false);
      Result r = ListPathsAt(server.Url("/RUVU/x"));
      EXPECT_EQ(r.rc, SOAP_OK) << r.fault << ": " << r.detail;
      EXPECT_EQ(r.pathId, "after");
    }
  }
}

// The runtime ends an element's reading at text between its children (the
// children after it are dropped, with success) and reads a child element
// inside a text as text: text beside child elements is refused, but in a
// fault's detail itself, which the runtime keeps as XML text.
TEST(ReplyText, TextBesideChildElementsIsRefused) {
  const std::string fault = "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>";
  const struct {
    const char *name;
    int status;
    std::string body;
  } kCases[] = {
      {"text between two paths", 200, Around("", "<return><pathName>a</pathName></return>2")},
      {"text before a path's first field", 200, Around("", "<return>2<pathName>a</pathName></return>")},
      {"text after a path's last field", 200, Around("", "<return><pathName>a</pathName>2</return>")},
      // The runtime skips a header element, also one it must understand,
      // after text.
      {"text between the header and the body", 200,
       Around("", "").insert(kEnv.size() - std::strlen("<SOAP-ENV:Body>"), "<SOAP-ENV:Header/>x")},
      {"text beside an element of the header", 200,
       Around("", "").insert(kEnv.size() - std::strlen("<SOAP-ENV:Body>"),
                             "<SOAP-ENV:Header>x<h SOAP-ENV:mustUnderstand=\"1\"/></SOAP-ENV:Header>")},
      {"an element inside a text", 200, Around("", "", "a<b>c</b>d")},
      {"an empty element after a text", 200, Around("", "", "a<b/>")},
      {"a CDATA section between elements", 200, Around("", "<x/><![CDATA[ y]]>")},
      {"a reference to a blank between elements", 200, Around("", "<x/>&#32;")},
      {"text between a fault's elements", 500,
       kEnv + fault + "x<faultstring>lost</faultstring></SOAP-ENV:Fault>" + kEnd},
      {"text beside the fields of an exception in a fault's detail", 500,
       kEnv + fault + "<faultstring>f</faultstring><detail><ns:Exception" + kPathNs +
           ">x<message>lost</message></ns:Exception></detail></SOAP-ENV:Fault>" + kEnd},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(LoopbackServer::Http(c.status, c.body));
    EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
    EXPECT_EQ(r.fault, "Broken reply");
    EXPECT_EQ(r.detail, "The reply holds an element with text beside its child elements");
    // The path before the refused text was read, however the reply came.
    EXPECT_EQ(r.pathName, std::strcmp(c.name, "text between two paths") == 0 ? "a" : "");
  }
  // The runtime itself refuses text where it expects the Body or the
  // response, at the text's first byte: that refusal comes first, before
  // the check can know that an element follows.
  for (const auto &[name, body] : {std::pair<const char *, std::string>{"text in the body before the response",
                                                                         kEnv + "xx" + Around("", "").substr(kEnv.size())},
                                   {"text in the envelope before the body",
                                    Around("", "").insert(kEnv.size() - std::strlen("<SOAP-ENV:Body>"), "x")}}) {
    SCOPED_TRACE(name);
    Result r = ListPaths(LoopbackServer::Http(200, body));
    EXPECT_EQ(r.rc, SOAP_NO_TAG);
    EXPECT_EQ(r.fault, "Validation constraint violation: element tag expected");
    EXPECT_EQ(r.pathName, "");
  }
  for (const char *detail : {"detail", "SOAP-ENV:Detail"}) {
    for (const std::string content : {"t<e>u</e>v<w/>", "t<e><f>u</f></e>v"}) {
      SCOPED_TRACE(std::string(detail) + ": " + content);
      const std::string body = kEnv + fault + "<faultstring>f</faultstring><" + detail + ">" + content + "</" +
                               detail + "></SOAP-ENV:Fault>" + kEnd;
      Result r = ListPaths(LoopbackServer::Http(500, body));
      EXPECT_EQ(r.rc, SOAP_SVR_FAULT);
      EXPECT_EQ(r.fault, "f");
      if (detail[0] == 'd') EXPECT_EQ(r.detail, content);
    }
  }
}

// The runtime reads an element inside a text value as more text, its
// markup rebuilt with its references decoded; such a value refuses the
// reply. Text that only looks like markup reads as it stands.
TEST(ReplyText, AnElementInsideATextValueIsRefused) {
  const struct {
    const char *name;
    std::string between;  // paths before the one named `text`
    std::string text;
  } kRefused[] = {
      {"an element with an attribute and a reference", "", "<q:evil xmlns:q=\"urn:q\" a=\"1\">x&amp;y</q:evil>"},
      {"an empty element", "", "<b/>"},
      {"an element after blanks, a comment and an instruction", "", "\n <!-- c --><?p x?><b>x</b>\n"},
      {"nested elements", "", "<b><c>x</c><d/></b>"},
      {"an element in the second path's name", "<return><pathName>a</pathName></return>", "<b>x</b>"},
  };
  for (const auto &c : kRefused) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(LoopbackServer::Http(200, Around("", c.between, c.text)));
    EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
    EXPECT_EQ(r.fault, "Broken reply");
    EXPECT_EQ(r.detail, "The reply holds an element inside a value that is text");
    EXPECT_EQ(r.pathName, c.between.empty() ? "" : "a");
  }
  // The same in the message of a fault detail's Exception.
  const Result fault = ListPaths(LoopbackServer::Http(
      500, kEnv + "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>f</faultstring><detail><ns:Exception" +
               kPathNs + "><message><b>x</b></message></ns:Exception></detail></SOAP-ENV:Fault>" + kEnd));
  EXPECT_EQ(fault.rc, SOAP_SYNTAX_ERROR);
  EXPECT_EQ(fault.detail, "The reply holds an element inside a value that is text");
  for (const auto &[text, expected] : {std::pair<std::string, std::string>{"&lt;b&gt;x&lt;/b&gt;", "<b>x</b>"},
                                       {"<![CDATA[<b/>]]>", "<b/>"},
                                       {"a<!--<b/>-->c", "ac"}}) {
    SCOPED_TRACE(text);
    Result r = ListPaths(LoopbackServer::Http(200, Around("", "", text)));
    EXPECT_EQ(r.rc, SOAP_OK) << r.fault << ": " << r.detail;
    EXPECT_EQ(r.pathName, expected);
    EXPECT_EQ(r.pathId, "after");
  }
}

// The runtime ends base64 data at a character that is no base64 and loses
// its error: it takes the data's end tag for its parent's and reads the
// rest of the reply out of step, with success. Such a reply is refused;
// base64 in lines or with blanks, as servers send it, reads whole (an
// element inside the data: ElementContentTest.cpp).
TEST(ReplyText, BinaryDataReadsInStepOrIsRefused) {
  const auto path = [](const std::string &data) {
    return "<return><pathName>p</pathName><pathdata>" + data + "</pathdata><pathId>after</pathId></return>";
  };
  const struct {
    const char *name;
    std::string data;
    std::string expected;
  } kRead[] = {
      {"lines", "QUJD\r\nREVG\nR0g=\r\n", "ABCDEFGH"},
      {"blanks and tabs", " QU JD\tREVG ", "ABCDEF"},
      {"character references", "QUJ&#x44;&#0000000082;EVG", "ABCDEF"},
      {"nothing", "", ""},
  };
  for (const auto &c : kRead) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(LoopbackServer::Http(200, Around("", path(c.data))));
    ASSERT_EQ(r.rc, SOAP_OK) << r.fault << ": " << r.detail;
    EXPECT_EQ(r.paths, 2u);
    EXPECT_EQ(r.pathdata, c.expected);
    EXPECT_EQ(r.pathId, "after");
  }
  const char kReadInPart[] =
      "The reply holds a value that cannot be read whole, such as base64 data with a character that is no base64";
  const struct {
    const char *name;
    std::string body;
  } kRefused[] = {
      {"'%'", Around("", path("AA%"))},
      {"'-' between base64", Around("", path("QU-JD"))},
      {"a character from 0x80 on", Around("", path("QUJD\xC3\xA9"))},
      {"'<' as a reference", Around("", path("QU&lt;JD"))},
      {"the last field of the last path", kEnv + kResponse +
                                              "<return><pathName>p</pathName><pathdata>A.</pathdata></return>"
                                              "</ns:listPathResponse>" +
                                              kEnd},
  };
  for (const auto &c : kRefused) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(LoopbackServer::Http(200, c.body));
    EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
    EXPECT_EQ(r.fault, "Broken reply");
    EXPECT_EQ(r.detail, kReadInPart);
    EXPECT_EQ(r.pathName, "");
  }
  // Where the names would not show it, the end of the envelope does: the
  // runtime's must be the root's end the check saw, here in a later receive
  // than the end of the body the runtime takes for it.
  const std::string late = kEnv + kResponse + path("AA%") + "</ns:listPathResponse></SOAP-ENV:Body>" +
                           std::string(100000, ' ') + "</SOAP-ENV:Envelope>";
  Result r = ListPaths(LoopbackServer::Http(200, late),
                       [](VXPathWebServiceSoapBindingProxy &proxy) { proxy.feltendin = nullptr; });
  EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
  EXPECT_EQ(r.fault, "Broken reply");
  EXPECT_EQ(r.detail, kReadInPart);
}

// The forms the runtime reads otherwise than the check used to, in whole
// replies: each once hid the rest of the reply from the check.
TEST(ReplyText, MarkupReadOtherwiseHidesNothing) {
  const std::string path = kResponse + "<return><pathName>x&#x1F600;y&#0000065;z</pathName></return>" +
                           "</ns:listPathResponse>" + kEnd;
  const std::string comment = kEnv + "< !--a=\"b\"/>" + kEnd + "-->";
  const std::string junk = kEnv + kResponse +
                           "<return><pathName>A</pathName><junk><b/ ><b/ ><b/ ></junk></return>"
                           "</ns:listPathResponse>" +
                           kEnd + "<return><pathName>x&#x0001F600;&#0;y</pathName></return></ns:listPathResponse>" +
                           kEnd;
  const struct {
    const char *name;
    int status;
    std::string body;
  } kCases[] = {
      {"the comment, then a path", 200, comment + path},
      {"the comment, then a NUL", 200, comment + kResponse + std::string("<return><pathName>a\0b", 20) + "</pathName>" +
                                         "</return></ns:listPathResponse>" + kEnd},
      {"the comment, then an overlong '/'", 200, comment + kResponse + "<return><pathName>a\xC0\xAF" +
                                                     "b</pathName></return></ns:listPathResponse>" + kEnd},
      {"the comment, then undeclared entities", 200, comment + kResponse + "<return><pathName>&nbsp;&foo;</pathName>" +
                                                         "</return></ns:listPathResponse>" + kEnd},
      {"the comment, then ISO-8859-1 declared", 200, comment + kResponse +
                                                         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><return>"
                                                         "<pathName>caf\xE9</pathName></return></ns:listPathResponse>" +
                                                         kEnd},
      {"the comment, then a fault", 500,
       comment + "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>[1000] a&#x1F600;b &#0000065;c"
                 "</faultstring></SOAP-ENV:Fault>" +
           kEnd},
      {"empty elements with a blank before '>', then a second path", 200, junk},
      {"the same in a fault's detail", 500,
       kEnv + "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><detail><b/ ></detail>"
              "<faultstring>lost</faultstring></SOAP-ENV:Fault>" +
           kEnd},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    Result r = ListPaths(LoopbackServer::Http(c.status, c.body));
    EXPECT_EQ(r.rc, SOAP_SYNTAX_ERROR);
    EXPECT_EQ(r.fault, "Broken reply");
    EXPECT_EQ(r.detail, kMalformedTag);
    EXPECT_EQ(r.pathName, "");
  }
  // A package whose root body begins with such markup: its attachment comes
  // as it was sent or the reply is refused, never altered.
  const Attachment picture{"pic1", "caf\xE9 \xFF\xFE <p>&#x1F600;</p>"};
  for (const std::string &lead : {std::string("<%x>"), std::string("< !--a=\"b\">--=\"\">")}) {
    for (const Packaging packaging : {Packaging::kMtom, Packaging::kMime}) {
      SCOPED_TRACE(lead + (packaging == Packaging::kMtom ? ", MTOM" : ", MIME"));
      std::string reply = PictureReply(packaging, false, "d", picture);
      reply.insert(reply.find("<SOAP-ENV:Envelope"), lead);
      LoopbackServer server;
      server.Reply(reply);
      VXBeingExtractedDeviceWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);
      UseUtf8(proxy);
      const std::string url = server.Url("/RUVU/x");
      proxy.soap_endpoint = url.c_str();
      DEVICE__getListDevicePicFile request;
      DEVICE__getListDevicePicFileResponse response;
      const int rc = proxy.getListDevicePicFile(&request, &response);
      if (rc == SOAP_OK) {
        ASSERT_EQ(response.return_.size(), 1u);
        ASSERT_NE(response.return_[0]->picFile, nullptr);
        const xsd__base64Binary &pic = *response.return_[0]->picFile;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(pic.__ptr), pic.__size), picture.bytes);
      } else {
        EXPECT_EQ(rc, SOAP_SYNTAX_ERROR);
        EXPECT_STREQ(proxy.soap_fault_detail(), kMalformedTag);
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
