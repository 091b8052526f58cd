// The encoding of a reply's text: the XML declaration's when it names one,
// else a byte-order mark, else the charset of the Content-Type that labels
// the text (the reply's, or a MIME package's root part's), else UTF-8. A
// charset the client cannot read, or a Content-Type that breaks the
// media-type grammar, refuses the reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttachmentPackage.h"
#include "LoopbackServer.h"
#include "MemoryReply.h"
#include "Proxies.h"

namespace kv::test {
namespace {

const char kUtf8Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char kLatinDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// The pathId "after" follows the name, so a row that expects "after" shows the reader went on past
// the non-ASCII bytes of the name and did not stop at them.
std::string PathsBody(const std::string &pathName) {
  return std::string("<ns:listPathResponse xmlns:ns=\"") + kv::wire::kPathwalkAreaUri + "\"><return><pathName>" +
         pathName + "</pathName><pathId>after</pathId></return></ns:listPathResponse>";
}

// An envelope around `body` after `prolog` (no XML declaration unless it
// holds one).
std::string Envelope(const std::string &body, const std::string &prolog = "") {
  // The prolog is joined straight to the envelope's start tag. A byte-order mark passed as the
  // prolog therefore becomes the body's first bytes, and an XML declaration stands where XML
  // requires it.
  return prolog + "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>" +
         body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// A listPath reply whose path is named `text`.
std::string Paths(const std::string &text, const std::string &prolog = "") {
  return Envelope(PathsBody(text), prolog);
}

std::string Plain(const std::string &contentType, const std::string &body, const std::string &headers = "") {
  return LoopbackServer::Http(200, body, headers, contentType);
}

// Builds the HTTP head by hand without Content-Length, since the chunks carry the length. Each
// header in `headers` must end in "\r\n", as the gzip rows pass it.
std::string Chunked(const std::string &contentType, const std::string &body, const std::string &headers = "") {
  std::string reply =
      "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\n" + headers + "Transfer-Encoding: chunked\r\n\r\n";
  // The body goes out in chunks of five bytes, so a character's bytes and the charset's name fall
  // across chunk edges. A body of 12 bytes gives chunks of 5, 5 and 2.
  for (size_t at = 0; at < body.size(); at += 5) {
    const std::string part = body.substr(at, 5);
    char size[16];
    // Chunk sizes are written in hex, as chunked framing requires. Here they are never more than
    // "5".
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    reply += size + part + "\r\n";
  }
  // A chunk of size zero followed by an empty trailer ends the body.
  return reply + "0\r\n\r\n";
}

// An MTOM package around a listPath reply and one binary part; the root
// part's Content-Type is `rootType`, the package's `packageType`.
std::string Package(const std::string &rootType, const std::string &text, const std::string &packageType = "") {
  // The length 3 is given because the literal holds a NUL, which would otherwise end the string
  // after its first byte. The part's bytes are not valid UTF-8.
  std::string reply = PackagedReply(Packaging::kMtom, PathsBody(text), {{"p1", std::string("\xE9\0\xFF", 3)}});
  // This is the root part's Content-Type as PackagedReply writes it. If the text is not found,
  // find gives npos and replace throws std::out_of_range.
  const std::string made = "application/xop+xml; charset=UTF-8; type=\"text/xml\"";
  reply.replace(reply.find(made), made.size(), rootType);
  if (!packageType.empty()) {
    // The 14 skips "Content-Type: ". The HTTP head comes before the parts, so the first match is
    // the package's own header.
    const size_t at = reply.find("Content-Type: ") + 14;
    reply.replace(at, reply.find("\r\n", at) - at, packageType);
  }
  // The Content-Length is rewritten because the types that were swapped in may be longer or
  // shorter than the ones they replaced. If rootType is five bytes shorter, the body and this
  // count both shrink by five.
  const size_t length = reply.find("Content-Length: ") + 16;
  const size_t body = reply.size() - (reply.find("\r\n\r\n") + 4);
  reply.replace(length, reply.find("\r\n", length) - length, std::to_string(body));
  return reply;
}

// `fault` and `detail` come from the proxy after the call. `pathName` and `pathId` come from the
// first returned entry, and each stays empty when that entry or the field is absent.
struct Outcome {
  int rc = -1;
  std::string fault;
  std::string detail;
  std::string pathName;
  std::string pathId;
};

// `readSize` goes to MemoryReply; the charset rows label 1 as reading a byte at a time.
Outcome ListPaths(const std::string &reply, size_t readSize) {
  MemoryReply memory(reply.data(), reply.size(), readSize);
  Outcome outcome;
  // The setup lambda is empty, so the call runs with no hooks and the proxy's own limits. The
  // second lambda collects the outcome once the call has returned.
  outcome.rc = memory.Call(
      &VXPathWebServiceSoapBindingProxy::listPath, [](VXPathWebServiceSoapBindingProxy &) {},
      [&](VXPathWebServiceSoapBindingProxy &proxy, WALKPATH__listPathResponse &response, int) {
        if (const char *text = proxy.soap_fault_string()) outcome.fault = text;
        if (const char *text = proxy.soap_fault_detail()) outcome.detail = text;
        // A refused reply may leave `return_` empty or holding null, so both are checked.
        // `pathName` then stays empty, which the refusal test relies on.
        if (!response.return_.empty() && response.return_[0]) {
          if (response.return_[0]->pathName) outcome.pathName = *response.return_[0]->pathName;
          if (response.return_[0]->pathId) outcome.pathId = *response.return_[0]->pathId;
        }
      });
  return outcome;
}

// Each row's name must come out as the same UTF-8 "café", whether the reply held it as the Latin-1
// byte 0xE9, the UTF-8 bytes C3 A9, or the reference &#xE9;.
TEST(ReplyCharset, TheLabelDecidesWhereTheTextDeclaresNoEncoding) {
  // `latin` is four bytes and `utf8` is five, but both decode to the same four characters.
  const std::string latin = "caf\xE9";
  const std::string utf8 = "caf\xC3\xA9";
  const struct {
    const char *name;
    std::string reply;
  } kTests[] = {
      {"ISO-8859-1 in the header alone", Plain("text/xml; charset=ISO-8859-1", Paths(latin))},
      {"lower case, no blanks", Plain("text/xml;charset=iso-8859-1", Paths(latin))},
      {"quoted, mixed case", Plain("TEXT/XML; CharSet=\"Iso-8859-1\"", Paths(latin))},
      {"a registered alias, quoted", Plain("text/xml; charset=\"ISO_8859-1:1987\"", Paths(latin))},
      {"latin1", Plain("application/soap+xml; charset=latin1; action=\"urn:x\"", Paths(latin))},
      {"empty parameters around it", Plain("text/xml;; charset=ISO-8859-1 ;", Paths(latin))},
      {"the same charset twice", Plain("text/xml; charset=ISO-8859-1; charset=iso-8859-1", Paths(latin))},
      {"a declaration without encoding",
       Plain("text/xml; charset=ISO-8859-1", Paths(latin, "<?xml version=\"1.0\"?>"))},
      {"both ISO-8859-1", Plain("text/xml; charset=ISO-8859-1", Paths(latin, kLatinDeclaration))},
      // The declaration is written with the text, and the runtime and an
      // XML parser reading the text alone heed it: it wins.
      {"ISO-8859-1 label, UTF-8 declaration", Plain("text/xml; charset=ISO-8859-1", Paths(utf8, kUtf8Declaration))},
      {"UTF-8 label, ISO-8859-1 declaration", Plain("text/xml; charset=utf-8", Paths(latin, kLatinDeclaration))},
      // A byte-order mark is UTF-8's, whatever the label says.
      {"ISO-8859-1 label, byte-order mark", Plain("text/xml; charset=ISO-8859-1", Paths(utf8, "\xEF\xBB\xBF"))},
      {"ISO-8859-1, gzip",
       Plain("text/xml; charset=ISO-8859-1", LoopbackServer::Gzip(Paths(latin)), "Content-Encoding: gzip\r\n")},
      {"ISO-8859-1, chunked", Chunked("text/xml; charset=ISO-8859-1", Paths(latin))},
      {"ISO-8859-1, chunked and gzip",
       Chunked("text/xml; charset=ISO-8859-1", LoopbackServer::Gzip(Paths(latin)), "Content-Encoding: gzip\r\n")},
      {"UTF-8", Plain("text/xml; charset=UTF-8", Paths(utf8))},
      {"utf8", Plain("text/xml; charset=utf8", Paths(utf8))},
      {"no charset", Plain("text/xml", Paths(utf8))},
      {"no Content-Type", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Paths(utf8).size()) +
                              "\r\n\r\n" + Paths(utf8)},
      {"US-ASCII with a reference", Plain("text/xml; charset=us-ascii", Paths("caf&#xE9;"))},
      {"ascii, as a declaration may spell it", Plain("text/xml; charset=ascii", Paths("caf&#xE9;"))},
      // One table of names, wherever the name comes from.
      {"latin-1 declared", Plain("text/xml", Paths(latin, "<?xml version='1.0' encoding='latin-1'?>"))},
      {"l1 declared", Plain("text/xml", Paths(latin, "<?xml version='1.0' encoding='l1'?>"))},
      {"cp819 declared", Plain("text/xml", Paths(latin, "<?xml version='1.0' encoding='cp819'?>"))},
      {"csISOLatin1 declared", Plain("text/xml", Paths(latin, "<?xml version='1.0' encoding='csISOLatin1'?>"))},
      {"iso-ir-100 declared", Plain("text/xml", Paths(latin, "<?xml version='1.0' encoding='iso-ir-100'?>"))},
      {"csutf8 declared", Plain("text/xml", Paths(utf8, "<?xml version='1.0' encoding='csutf8'?>"))},
      {"ANSI_X3.4-1968 declared",
       Plain("text/xml", Paths("caf&#xE9;", "<?xml version='1.0' encoding='ANSI_X3.4-1968'?>"))},
      // A charset inside another parameter's quoted value is no charset.
      {"a charset quoted in another parameter",
       Plain("text/xml; action=\"urn:a; charset=iso-8859-1\"; charset=utf-8", Paths(utf8))},
      {"a charset after an escaped quote in another parameter",
       Plain("text/xml; x=\"a\\\"; charset=utf-16\"; charset=iso-8859-1", Paths(latin))},
      {"ISO-8859-1 in the MIME root part",
       Package("application/xop+xml; charset=ISO-8859-1; type=\"text/xml\"", latin)},
      {"ISO-8859-1 in a plain MIME root part", Package("text/xml; charset=\"iso-8859-1\"", latin)},
      {"ISO-8859-1 in the root part, before a value with escaped quotes",
       Package("application/xop+xml; charset=ISO-8859-1; type=\"application/soap+xml; action=\\\"urn:a\\\"\"",
               latin)},
      // A package's own charset labels no text.
      {"ISO-8859-1 on the package only",
       Package("application/xop+xml; type=\"text/xml\"", utf8,
               "multipart/related; charset=ISO-8859-1; boundary=\"B\"; type=\"application/xop+xml\"; "
               "start=\"<root>\"")},
  };
  // Each row runs twice, once with readSize 0 and once with 1. This shows the label, the
  // declaration and the byte-order mark are found even when every receive gives a single byte.
  for (const auto &t : kTests) {
    for (const size_t readSize : {0, 1}) {
      SCOPED_TRACE(std::string(t.name) + (readSize ? ", read a byte at a time" : ""));
      const Outcome o = ListPaths(t.reply, readSize);
      ASSERT_EQ(o.rc, SOAP_OK) << o.fault << ": " << o.detail;
      // The expected text is a UTF-8 literal, so the check compares the client's UTF-8 output, not
      // the bytes that were sent.
      EXPECT_EQ(o.pathName, "café");
      EXPECT_EQ(o.pathId, "after");
    }
  }
}

// The charset from the label also applies to a fault reply. The Latin-1 byte in the faultstring
// must decode the same way, and the Server faultcode gives SOAP_SVR_FAULT.
TEST(ReplyCharset, AFaultLabelledISO88591ReadsWhole) {
  const std::string fault = Envelope(
      "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>[1000] caf\xE9</faultstring>"
      "</SOAP-ENV:Fault>");
  const Outcome o = ListPaths(LoopbackServer::Http(500, fault, "", "text/xml; charset=ISO-8859-1"), 0);
  EXPECT_EQ(o.rc, SOAP_SVR_FAULT);
  EXPECT_EQ(o.fault, "[1000] café");
}

// The text is valid UTF-8, so each refusal comes from the label or its grammar alone. The two
// US-ASCII rows are the exception: there the bytes from 0x80 on are the cause.
TEST(ReplyCharset, AnUnreadableOrMalformedLabelRefusesTheReply) {
  const std::string text = Paths("caf\xC3\xA9");
  // This is the shared end of every message that names a charset the client cannot read. It lists
  // the three encodings the client reads.
  const std::string cannot = "which the client cannot read (it reads UTF-8, US-ASCII and ISO-8859-1)";
  const std::string grammar = "The reply's Content-Type does not follow the media-type grammar";
  const struct {
    const char *name;
    std::string reply;
    std::string refusal;
  } kTests[] = {
      {"windows-1252", Plain("text/xml; charset=windows-1252", text),
       "The reply's Content-Type names the charset \"windows-1252\", " + cannot},
      {"windows-1252, chunked and gzip",
       Chunked("text/xml; charset=windows-1252", LoopbackServer::Gzip(text), "Content-Encoding: gzip\r\n"),
       "The reply's Content-Type names the charset \"windows-1252\", " + cannot},
      {"ISO-8859-15 is not ISO-8859-1", Plain("text/xml; charset=ISO-8859-15", text),
       "The reply's Content-Type names the charset \"ISO-8859-15\", " + cannot},
      {"UTF-16, quoted", Plain("text/xml; charset=\"UTF-16\"", text),
       "The reply's Content-Type names the charset \"UTF-16\", " + cannot},
      // The declaration does not make a label the client cannot read good.
      {"an unreadable label over a UTF-8 declaration",
       Plain("text/xml; charset=shift_jis", Paths("caf\xC3\xA9", kUtf8Declaration)),
       "The reply's Content-Type names the charset \"shift_jis\", " + cannot},
      {"a name that is not shown", Plain("text/xml; charset=\"utf-8\\\"x\"", text),
       "The reply's Content-Type names a charset " + cannot},
      {"a long name", Plain("text/xml; charset=" + std::string(60, 'u'), text),
       "The reply's Content-Type names a charset " + cannot},
      {"two charsets", Plain("text/xml; charset=utf-8; charset=iso-8859-1", text),
       "The reply's Content-Type names two different charsets"},
      {"blanks around '='", Plain("text/xml; charset = utf-8", text), grammar},
      {"an unterminated quote", Plain("text/xml; charset=\"utf-8", text), grammar},
      {"an empty value", Plain("text/xml; charset=", text), grammar},
      {"a value that is no token", Plain("text/xml; charset=utf-8; action=urn:x", text), grammar},
      {"no subtype", Plain("text; charset=utf-8", text), grammar},
      {"a parameter without '='", Plain("text/xml; utf-8", text), grammar},
      {"in the MIME root part",
       Package("application/xop+xml; charset=\"shift_jis\"; type=\"text/xml\"", "caf\xC3\xA9"),
       "The Content-Type of the reply's root part names the charset \"shift_jis\", " + cannot},
      // US-ASCII holds no byte from 0x80 on, wherever it was named.
      {"UTF-8 text labelled US-ASCII", Plain("text/xml; charset=us-ascii", text),
       "The reply declares US-ASCII text but holds a byte from 0x80 on"},
      {"UTF-8 text declared ASCII", Plain("text/xml", Paths("caf\xC3\xA9", "<?xml version='1.0' encoding='ascii'?>")),
       "The reply declares US-ASCII text but holds a byte from 0x80 on"},
  };
  // Every refusal gives SOAP_SYNTAX_ERROR and the fault string "Broken reply", with the reason as
  // the detail. The empty pathName shows that nothing from the response was filled in.
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    const Outcome o = ListPaths(t.reply, 0);
    EXPECT_EQ(o.rc, SOAP_SYNTAX_ERROR);
    EXPECT_EQ(o.fault, "Broken reply");
    EXPECT_EQ(o.detail, t.refusal);
    EXPECT_EQ(o.pathName, "");
  }
}

}  // namespace
}  // namespace kv::test
