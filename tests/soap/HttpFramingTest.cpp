// How a proxy frames a reply: Content-Length counts the body of every
// content type, chunked replies end at their last chunk, and neither waits
// for the server to close the connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BoundedCall.h"
#include "LoopbackServer.h"
#include "MemoryReply.h"
#include "Proxies.h"
#include "ScriptedServer.h"
#include "WireTestUtil.h"

namespace kv::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The namespace declaration for the CLASHRULE prefix. The later tests reuse it whenever they build
// their own response elements.
const std::string kClashNs = std::string(" xmlns:CLASHRULE=\"") + kv::wire::kClashAreaUri + "\"";
// The one good reply body: one rule whose name is non-ASCII UTF-8. Each good case checks that this
// name comes back unchanged, which shows the body was decoded as UTF-8 text.
const std::string kEnvelope = LoopbackServer::Envelope(
    "<CLASHRULE:listClashRulesResponse" + kClashNs +
    "><return><ruleName>规则</ruleName></return></CLASHRULE:listClashRulesResponse>");

// `framing` holds whole header lines, each ending in CR LF. This function adds the blank line that
// closes the head, so Head(...) + body is a complete reply. Length(n) gives one such line.
std::string Head(const std::string &contentType, const std::string &framing) {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\n" + framing + "\r\n";
}

std::string Length(size_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; }

// An MTOM package as servers send it: the envelope as root part, then a
// binary part.
const std::string kBoundary = "uuid:6b62cda1-7e9d-4bd4-a6a4-8d2a3d8a0b1f";
// The start parameter names the same Content-ID as the root part that Multipart() writes first.
const std::string kMultipartType = "multipart/related; type=\"application/xop+xml\"; boundary=\"" + kBoundary +
                                   "\"; start=\"<root.message@kv>\"; start-info=\"text/xml\"";
// A CR LF, then the root part holding kEnvelope and a binary part, then the closing boundary
// ending in "--". The binary bytes are built with an explicit length of 16, so the NULs inside
// them are kept.
std::string Multipart() {
  return "\r\n--" + kBoundary +
         "\r\nContent-Type: application/xop+xml; charset=UTF-8; type=\"text/xml\"\r\n"
         "Content-Transfer-Encoding: binary\r\nContent-ID: <root.message@kv>\r\n\r\n" +
         kEnvelope + "\r\n--" + kBoundary +
         "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n"
         "Content-ID: <picture@kv>\r\n\r\n" +
         std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "\r\n--" + kBoundary + "--\r\n";
}

// Splits `body` into chunks of at most `chunk` bytes, each size written in lowercase hex. No last
// chunk is written: callers append "0\r\n\r\n" or leave it off to make a short reply. For example,
// 250 bytes with chunk 100 give sizes 64, 64 and 32. An empty body gives an empty string.
std::string Chunked(const std::string &body, size_t chunk) {
  std::string out;
  for (size_t at = 0; at < body.size(); at += chunk) {
    std::string part = body.substr(at, chunk);
    char size[16];
    // %zx writes no leading zeros. The case that needs leading zeros adds them itself.
    std::snprintf(size, sizeof size, "%zx", part.size());
    out += std::string(size) + "\r\n" + part + "\r\n";
  }
  return out;
}

struct Outcome {
  // -100 stays when the call never ended (CallBounded then returns a default Outcome). Each test's
  // result check then fails as well as the "did not end" failure.
  int result = -100;
  size_t rules = 0;
  std::string name;
  std::string fault;
  std::string detail;
};

// One listClashRules call on its own thread; a call that has not ended
// within `bound` is reported as hanging (the bound is far above every
// time-out the cases set).
Outcome CallBounded(const std::string &url, int recvTimeout, int transferTimeout, seconds bound = seconds(30)) {
  // url and the two time-outs are captured by value. The proxy runs inside CallWithin and may
  // outlive this frame if the call hangs, so it must not refer to this frame.
  std::optional<Outcome> outcome = CallWithin(bound, [url, recvTimeout, transferTimeout] {
    VXClashRuleWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);
    UseUtf8(proxy);
    proxy.recv_timeout = recvTimeout;
    proxy.transfer_timeout = transferTimeout;
    // The endpoint points into the lambda's own copy of url, which lives as long as the proxy.
    proxy.soap_endpoint = url.c_str();
    CLASHRULE__listClashRules request;
    CLASHRULE__listClashRulesResponse response;
    Outcome o;
    o.result = proxy.listClashRules(&request, &response);
    // Counted whatever the result, so a failed call normally reports 0 rules.
    o.rules = response.return_.size();
    // The name is read only when the first record has a ruleName; otherwise it stays empty.
    if (o.rules && response.return_[0]->ruleName) o.name = *response.return_[0]->ruleName;
    if (const char *text = proxy.soap_fault_string()) o.fault = text;
    if (const char *text = proxy.soap_fault_detail()) o.detail = text;
    return o;
  });
  // A hang is recorded as a failure here. The caller's checks still run on the default Outcome.
  if (!outcome) {
    ADD_FAILURE() << "the call did not end";
    return Outcome{};
  }
  return *outcome;
}

struct Case {
  const char *name;
  std::string reply;
  bool keepOpen;
};

// Good replies, each also on a connection the server keeps open: the call
// ends when the frame is complete, without a receive time-out to end it.
TEST(HttpFraming, GoodRepliesEndWithTheirFrame) {
  // Built once and used both as a plain body and as the source for the chunked and gzip cases
  // below.
  const std::string multipart = Multipart();
  const std::string gzip = LoopbackServer::Gzip(kEnvelope);
  // Used under Content-Encoding: deflate in the "raw deflate data" case.
  const std::string rawDeflate = LoopbackServer::Deflate(kEnvelope, true);
  // A gzip body of several members (RFC 1952): the members meet inside the
  // envelope's start tag, and an empty member stands first and last.
  const size_t inTag = kEnvelope.find("SOAP-ENV:Envelope") + 5;
  // Five members. The first and last are empty, and the split falls 5 bytes into the name
  // "SOAP-ENV:Envelope" and again 90 bytes later. The reader must join members across a tag and
  // skip empty ones.
  const std::string members = LoopbackServer::Gzip("") + LoopbackServer::Gzip(kEnvelope.substr(0, inTag)) +
                              LoopbackServer::Gzip(kEnvelope.substr(inTag, 90)) +
                              LoopbackServer::Gzip(kEnvelope.substr(inTag + 90)) + LoopbackServer::Gzip("");
  // Besides the plain framings, several cases check a single point each. Bytes after a
  // Content-Length's end are not read. A Transfer-Encoding of chunked outranks a Content-Length of
  // 5. When the last Transfer-Encoding line is not chunked, the length frames the body. Interim
  // 1xx heads are passed over before the real one.
  const Case kCases[] = {
      {"plain with length", Head("text/xml; charset=utf-8", Length(kEnvelope.size())) + kEnvelope},
      {"plain, an extra trailing line",
       Head("text/xml; charset=utf-8", Length(kEnvelope.size())) + kEnvelope + "\r\n<trailing/>\r\n"},
      {"multipart with length", Head(kMultipartType, Length(multipart.size())) + multipart},
      {"multipart, an extra trailing line", Head(kMultipartType, Length(multipart.size())) + multipart + "junk\r\n"},
      {"gzip with length, trailing bytes",
       Head("text/xml", "Content-Encoding: gzip\r\n" + Length(gzip.size())) + gzip + "\r\n\r\n"},
      {"x-gzip with length", Head("text/xml", "Content-Encoding: x-gzip\r\n" + Length(gzip.size())) + gzip},
      {"chunked", Head("text/xml", "Transfer-Encoding: chunked\r\n") + Chunked(kEnvelope, 100) + "0\r\n\r\n"},
      {"chunked with a length too",
       Head("text/xml", "Transfer-Encoding: chunked\r\n" + Length(5)) + Chunked(kEnvelope, 7) + "0\r\n\r\n"},
      {"chunked multipart", Head(kMultipartType, "Transfer-Encoding: chunked\r\n") + Chunked(multipart, 64) + "0\r\n\r\n"},
      {"chunked gzip", Head("text/xml", "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n") +
                           Chunked(gzip, 50) + "0\r\n\r\n"},
      {"gzip members with length",
       Head("text/xml", "Content-Encoding: gzip\r\n" + Length(members.size())) + members},
      {"a multipart package in gzip members",
       Head(kMultipartType, "Content-Encoding: gzip\r\n" +
                                Length(LoopbackServer::Gzip(multipart.substr(0, 300)).size() +
                                       LoopbackServer::Gzip(multipart.substr(300)).size())) +
           LoopbackServer::Gzip(multipart.substr(0, 300)) + LoopbackServer::Gzip(multipart.substr(300))},
      {"gzip members in chunks",
       Head("text/xml", "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n") + Chunked(members, 23) + "0\r\n\r\n"},
      {"raw deflate data with length",
       Head("text/xml", "Content-Encoding: deflate\r\n" + Length(rawDeflate.size())) + rawDeflate},
      {"codings over two lines that end in no chunked, with length",
       Head("text/xml", "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity;q=notchunked\r\n" +
                            Length(kEnvelope.size())) +
           kEnvelope},
      {"chunked last of two lines", Head("text/xml", "Transfer-Encoding: identity\r\nTransfer-Encoding: chunked;x=1\r\n") +
                                        Chunked(kEnvelope, 100) + "0\r\n\r\n"},
      {"interim responses first", "HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" +
                                      Head("text/xml", Length(kEnvelope.size())) + kEnvelope},
      {"chunk extensions, leading zeros and trailer fields",
       Head("text/xml", "Transfer-Encoding: chunked\r\n") + "00" + Chunked(kEnvelope.substr(0, 40), 40) +
           Chunked(kEnvelope.substr(40), 1000).insert(Chunked(kEnvelope.substr(40), 1000).find('\r'),
                                                       " ; a ; b = c;q=\"x\\\"y;\"\t") +
           "000;last\r\nX-Checksum: 1\t2\r\nX-Empty:\r\n\r\n"},
      {"a tab in a field's value", Head("text/xml; charset=utf-8", Length(kEnvelope.size()) + "X-A:\ta\tb\r\n") +
                                       kEnvelope},
  };
  // Each case is run on a closed connection and again on one kept open.
  for (const Case &c : kCases) {
    for (bool keepOpen : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (keepOpen ? ", kept open" : ", closed"));
      ScriptedServer server(ScriptedServer::AtOnce(c.reply), keepOpen);
      // Receive and transfer time-outs of 0. On a kept connection only the end of the frame can
      // end the call; a reader that waits for the close hangs until CallBounded's 30 s bound.
      Outcome o = CallBounded(server.Url(), 0, 0);
      EXPECT_EQ(o.result, SOAP_OK);
      EXPECT_EQ(o.rules, 1u);
      EXPECT_EQ(o.name, "规则");
    }
  }
}

// With neither a length nor chunks, the multipart body ends only at the close. The server closes
// after the reply, and the receive time-out of 5 s limits a wait if it did not.
TEST(HttpFraming, MultipartWithoutLengthEndsAtTheClose) {
  const std::string multipart = Multipart();
  ScriptedServer server(ScriptedServer::AtOnce(Head(kMultipartType, "Connection: close\r\n") + multipart), false);
  Outcome o = CallBounded(server.Url(), 5, 0);
  EXPECT_EQ(o.result, SOAP_OK);
  EXPECT_EQ(o.rules, 1u);
}

// Fewer bytes than the frame announces is a broken reply, whether the
// server closes or keeps the connection open (then the receive time-out
// ends the wait); where the deadline ends it, the reply did not arrive in
// time.
TEST(HttpFraming, ShortRepliesAreBroken) {
  const std::string multipart = Multipart();
  // Announces 40 bytes more than the envelope that follows.
  const std::string plainHead = Head("text/xml; charset=utf-8", Length(kEnvelope.size() + 40));
  const Case kCases[] = {
      {"whole envelope, length longer", plainHead + kEnvelope},
      {"half the envelope", Head("text/xml", Length(kEnvelope.size())) + kEnvelope.substr(0, kEnvelope.size() / 2)},
      {"multipart, length longer", Head(kMultipartType, Length(multipart.size() + 10)) + multipart},
      {"multipart cut in its attachment",
       Head(kMultipartType, Length(multipart.size())) + multipart.substr(0, multipart.size() - 30)},
      {"chunked without the last chunk", Head("text/xml", "Transfer-Encoding: chunked\r\n") + Chunked(kEnvelope, 100)},
      {"chunked cut inside a chunk",
       Head("text/xml", "Transfer-Encoding: chunked\r\n") + Chunked(kEnvelope, 100).substr(0, 150)},
      {"chunked multipart without the last chunk",
       Head(kMultipartType, "Transfer-Encoding: chunked\r\n") + Chunked(multipart, 64)},
  };
  struct Limits {
    const char *name;
    int recvTimeout;
    int transferTimeout;
  } kLimits[] = {{"receive time-out", 1, 0}, {"deadline only", 0, 2}};
  for (const Case &c : kCases) {
    for (bool keepOpen : {false, true}) {
      for (const Limits &limits : kLimits) {
        // The deadline-only run is made only on a kept connection. There the deadline is what ends
        // the wait, which the SOAP_EOF expectation below assumes.
        if (!keepOpen && limits.recvTimeout == 0) continue;
        SCOPED_TRACE(std::string(c.name) + (keepOpen ? ", kept open, " : ", closed, ") + limits.name);
        ScriptedServer server(ScriptedServer::AtOnce(c.reply), keepOpen);
        // A deadline ends with SOAP_EOF; a close or a receive time-out ends with SOAP_LENGTH.
        EXPECT_EQ(CallBounded(server.Url(), limits.recvTimeout, limits.transferTimeout).result,
                  limits.recvTimeout == 0 ? SOAP_EOF : SOAP_LENGTH);
      }
    }
  }
}

// A body cut short ends alike wherever the cut falls (before its first
// byte, in the XML declaration, in the envelope's start tag or after it),
// whole or read a byte at a time: under a Content-Length and in chunks it
// ended before its frame; without either, the close ends the body, which
// ended before its message. Only an empty body and one that holds the XML
// declaration alone read as such.
TEST(HttpFraming, ABodyCutAnywhereEndsAlike) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
  // The terminated chunk stream is longer than kEnvelope, and `cut` stays below kEnvelope.size().
  // Every chunked reply cut here therefore lacks its last chunk.
  const std::string chunks = Chunked(kEnvelope, 100) + "0\r\n\r\n";
  // The offset just past the XML declaration's "?>". A body cut exactly there holds the
  // declaration alone.
  const size_t declaration = kEnvelope.find("?>") + 2;
  for (size_t cut = 0; cut < kEnvelope.size(); ++cut) {
    // 0 serves as many bytes as each receive asks for; 1 serves a byte at a time.
    for (const size_t receive : {0, 1}) {
      struct Framing {
        const char *name;
        std::string reply;
        int code;
        std::string fault;
      } kFramings[] = {
          {"Content-Length", head + Length(kEnvelope.size()) + "\r\n" + kEnvelope.substr(0, cut), SOAP_LENGTH,
           "The reply ended after " + std::to_string(cut) + " of its " + std::to_string(kEnvelope.size()) +
               " body bytes"},
          {"chunks", head + "Transfer-Encoding: chunked\r\n\r\n" + chunks.substr(0, cut), SOAP_LENGTH,
           "The chunked reply ended before its last chunk"},
          {"the close", head + "\r\n" + kEnvelope.substr(0, cut), SOAP_EOF, "The reply ended before its message was whole"},
      };
      // Taken by non-const reference because the close framing's expectation is rewritten for its
      // two special cuts.
      for (Framing &f : kFramings) {
        SCOPED_TRACE(std::string(f.name) + ", cut after " + std::to_string(cut) + " bytes, receives of " +
                     std::to_string(receive) + " (0: as many as asked)");
        // Only the close framing has these exceptions. An empty body is a reply with no body, and
        // a body of the declaration alone returns code 200 with its own fault.
        if (f.code == SOAP_EOF && cut == 0) {
          f.code = SOAP_NO_DATA;
          f.fault = "The HTTP 200 reply has no body";
        } else if (f.code == SOAP_EOF && cut == declaration) {
          f.code = 200;
          f.fault = "The HTTP 200 reply's body holds no element";
        }
        // No socket is used: the reply's bytes end where the buffer ends. For the close framing,
        // that end is the close.
        MemoryReply memory(f.reply.data(), f.reply.size(), receive);
        std::string fault;
        const int result = memory.Call(&VXClashRuleWebServiceSoapBindingProxy::listClashRules,
                                       [](VXClashRuleWebServiceSoapBindingProxy &) {},
                                       [&](VXClashRuleWebServiceSoapBindingProxy &proxy, auto &, int) {
                                         if (const char *text = proxy.soap_fault_string()) fault = text;
                                       });
        EXPECT_EQ(result, f.code);
        EXPECT_EQ(fault, f.fault);
      }
    }
  }
}

// A gzip body of two members reads as one of one, wherever they meet, under
// a Content-Length and in chunks, whole and a byte at a time.
TEST(HttpFraming, GzipMembersReadAsOneWhereverTheyMeet) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\n";
  // `meet` runs to kEnvelope.size() inclusive, so the first member is empty at 0 and the second is
  // empty at the end.
  for (size_t meet = 0; meet <= kEnvelope.size(); ++meet) {
    const std::string body = LoopbackServer::Gzip(kEnvelope.substr(0, meet)) + LoopbackServer::Gzip(kEnvelope.substr(meet));
    // The same two members under a Content-Length and in 64-byte chunks with a last chunk.
    for (const std::string &reply : {head + Length(body.size()) + "\r\n" + body,
                                     head + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(body, 64) + "0\r\n\r\n"}) {
      for (const size_t receive : {0, 1}) {
        SCOPED_TRACE("members meet after " + std::to_string(meet) + " bytes, receives of " + std::to_string(receive) +
                     (reply.find("chunked") != std::string::npos ? ", in chunks" : ", with length"));
        MemoryReply memory(reply.data(), reply.size(), receive);
        std::string name, fault;
        const int result = memory.Call(&VXClashRuleWebServiceSoapBindingProxy::listClashRules,
                                       [](VXClashRuleWebServiceSoapBindingProxy &proxy) { UseUtf8(proxy); },
                                       [&](VXClashRuleWebServiceSoapBindingProxy &proxy, auto &response, int) {
                                         if (const char *text = proxy.soap_fault_string()) fault = text;
                                         if (!response.return_.empty() && response.return_[0]->ruleName)
                                           name = *response.return_[0]->ruleName;
                                       });
        EXPECT_EQ(result, SOAP_OK) << fault;
        EXPECT_EQ(name, "规则");
      }
    }
  }
}

// A gzip body cut short ended inside its compressed data wherever the cut
// falls, inside a member or where two meet, under a Content-Length, in
// chunks or at the close, whole or a byte at a time.
TEST(HttpFraming, AGzipBodyCutAnywhereEndsAlike) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\n";
  // The first member holds the envelope's first 100 bytes. A cut at first.size() falls exactly
  // where the members meet.
  const std::string first = LoopbackServer::Gzip(kEnvelope.substr(0, 100));
  const std::string body = first + LoopbackServer::Gzip(kEnvelope.substr(100));
  // Cuts run from 1 to body.size() - 1, so each reply holds some compressed data but never all of
  // it.
  for (size_t cut = 1; cut < body.size(); ++cut) {
    const std::string part = body.substr(0, cut);
    char size[16];
    // The chunked form announces one chunk of the whole body's size in hex and then sends only
    // `part`. The cut therefore always falls inside that chunk.
    std::snprintf(size, sizeof size, "%zx", body.size());
    // The third reply has neither a length nor chunks, so the end of the buffer, standing for the
    // close, is what cuts it.
    for (const std::string &reply : {head + Length(body.size()) + "\r\n" + part,
                                     head + "Transfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + part,
                                     head + "\r\n" + part}) {
      for (const size_t receive : {0, 1}) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(body.size()) + " bytes, receives of " +
                     std::to_string(receive) + ": " + reply.substr(0, reply.find("\r\n\r\n")));
        MemoryReply memory(reply.data(), reply.size(), receive);
        std::string fault;
        const int result = memory.Call(&VXClashRuleWebServiceSoapBindingProxy::listClashRules,
                                       [](VXClashRuleWebServiceSoapBindingProxy &proxy) { UseUtf8(proxy); },
                                       [&](VXClashRuleWebServiceSoapBindingProxy &proxy, auto &, int) {
                                         if (const char *text = proxy.soap_fault_string()) fault = text;
                                       });
        // Ended by the close where a member ends, the compressed data is
        // whole: the message inside it is what was cut.
        const bool byClose = reply.find("Content-Length") == std::string::npos && reply.find("chunked") == std::string::npos;
        // At first.size() the first member is complete. The gzip data is whole, but it holds only
        // 100 bytes of the envelope.
        if (cut == first.size() && byClose) {
          EXPECT_EQ(result, SOAP_EOF);
          EXPECT_EQ(fault, "The reply ended before its message was whole");
          continue;
        }
        EXPECT_EQ(result, SOAP_ZLIB_ERROR);
        EXPECT_EQ(fault, "The reply ended inside its compressed data");
      }
    }
  }
}

// The runtime allocates an error page's body by its Content-Length before
// reading it: a length that is no number, disagrees with another or exceeds
// the reply limit is refused at once.
TEST(HttpFraming, ContentLengthBeyondReasonIsRefused) {
  // The error page's body, sent after each head.
  const std::string html = "<html><body>Error</body></html>";
  const std::string kHeads[] = {
      "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: 99999999999999999\r\n\r\n",
      "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: 5555555555555555555555555\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 12abc\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 31\r\nContent-Length: 40\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string((600ull << 20)) + "\r\n\r\n",
      // The runtime reads any character in place of the name's '-'.
      "HTTP/1.1 302 Found\r\nContent-Type: text/xml\r\nContent/Length: 2222222222222222222z2r\r\n\r\n",
      "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\ncontent_length: 99999999999999999\r\n\r\n",
  };
  // Each head is served by a server that closes after the reply, with a 5 s receive time-out. The
  // refusal must come from the head itself, with SOAP_LENGTH.
  for (const std::string &head : kHeads) {
    SCOPED_TRACE(head);
    ScriptedServer server(ScriptedServer::AtOnce(head + html), false);
    EXPECT_EQ(CallBounded(server.Url(), 5, 0).result, SOAP_LENGTH);
  }
}

// Replies refused for their framing, their head's grammar, the text check
// or the runtime, and replies whose status ends them at their head (a 204,
// a 304), each by the first refusal in its bytes, with its reason,
// however the bytes arrive (at once, in pieces of 1 and 7): and at once,
// though the server then stalls with more owed, so that nothing but the
// refusal ends the call (well before the receive time-out).
TEST(HttpFraming, RefusedRepliesEndAtOnceWithTheirReason) {
  // A head that declares chunked framing. The chunked cases below append their chunk lines to it.
  const std::string chunked = Head("text/xml", "Transfer-Encoding: chunked\r\n");
  // The envelope split at byte 40. "28", the hex for 40, announces `first` as one chunk in the
  // cases below.
  const std::string first = kEnvelope.substr(0, 40), rest = kEnvelope.substr(40);
  const std::string broken = "The reply's chunked framing is broken: ";
  const std::string sizeNoNumber = broken + "a chunk's size is no hexadecimal number";
  const std::string noDataEnd = broken + "a chunk's data is not followed by CR LF";
  const std::string lineEnd = broken + "a chunk's line does not end in CR LF";
  const std::string extension = broken + "a chunk's line holds a malformed extension";
  const std::string trailer = broken + "its trailer is malformed or does not end in CR LF";
  const std::string control = "The reply's HTTP head holds a NUL, a bare CR or another control character";
  // The envelope up to the start of its CLASHRULE response element, so cases can append their own
  // malformed response.
  const std::string open = kEnvelope.substr(0, kEnvelope.find("<CLASHRULE:"));
  // The runtime reads the body of a status from 600 on itself, chunks and
  // all, as the fault's detail.
  const std::string errorPage = "HTTP/1.1 600 Odd\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n";
  // A 204 or a 304 ends at its head, whatever its headers say.
  const std::string noContent = "The HTTP 204 reply has no body";
  // Builds a head with the given status line and field lines, closed by the blank line;
  // Content-Type is always text/xml.
  auto status = [](const std::string &line, const std::string &fields) {
    return "HTTP/1.1 " + line + "\r\nContent-Type: text/xml\r\n" + fields + "\r\n";
  };
  // Each case's expected result code, fault string and fault detail. An empty detail means none is
  // expected.
  struct Refused {
    std::string name;
    std::string reply;  // the server stalls after it
    int code;
    std::string fault;
    std::string detail;
  } kCases[] = {
      // The runtime's refusal: the check reads no further.
      {"an element that is neither the response nor a fault, the rest owed",
       Head("text/xml", Length(kEnvelope.size() + 100)) + open + "<x:other xmlns:x=\"urn:x\"><a>1</a>", SOAP_TAG_MISMATCH,
       "Unexpected element in the SOAP body", ""},
      {"the check's refusal, the rest owed",
       Head("text/xml", Length(kEnvelope.size() + 100)) + open + "<CLASHRULE:listClashRulesResponse" + kClashNs +
           "><return><ruleName>a</ruleName></return><a></b>",
       SOAP_SYNTAX_ERROR, "Broken reply", "The reply holds an end tag that does not match its start tag"},
      {"an element inside a text value, the rest owed",
       Head("text/xml", Length(kEnvelope.size() + 100)) + open + "<CLASHRULE:listClashRulesResponse" + kClashNs +
           "><return><ruleName><q:evil xmlns:q=\"urn:q\" a=\"1\">x&amp;y</q:evil></ruleName>",
       SOAP_SYNTAX_ERROR, "Broken reply", "The reply holds an element inside a value that is text"},
      // Refused once the inner start tag is read, before the value's end.
      {"an element inside a text value, the server stalling after its start tag",
       Head("text/xml", Length(kEnvelope.size() + 100)) + open + "<CLASHRULE:listClashRulesResponse" + kClashNs +
           "><return><ruleName><b>x",
       SOAP_SYNTAX_ERROR, "Broken reply", "The reply holds an element inside a value that is text"},
      {"an element inside a Boolean, the server stalling after its start tag",
       Head("text/xml", Length(kEnvelope.size() + 100)) + open + "<CLASHRULE:listClashRulesResponse" + kClashNs +
           "><return><isDefaultRule> <b>",
       SOAP_SYNTAX_ERROR, "Broken reply", "The reply holds an element inside a value that is text"},
      {"an empty element inside a number, the server stalling after it",
       Head("text/xml", Length(kEnvelope.size() + 100)) + open + "<CLASHRULE:listClashRulesResponse" + kClashNs +
           "><return><ruleFile><size><n/>",
       SOAP_SYNTAX_ERROR, "Broken reply", "The reply holds an element inside a value that is text"},
      {"text between two chunks", chunked + Chunked(first, 40) + "XYZ" + Chunked(rest, 1000) + "0\r\n\r\n",
       SOAP_LENGTH, sizeNoNumber, ""},
      {"no line end after a chunk's data", chunked + "28\r\n" + first + Chunked(rest, 1000) + "0\r\n\r\n",
       SOAP_LENGTH, noDataEnd, ""},
      {"a negative chunk size", chunked + "-5\r\n" + first.substr(0, 5) + "\r\n", SOAP_LENGTH, sizeNoNumber, ""},
      {"a chunk line without its size", chunked + Chunked(first, 40) + "\r\n" + Chunked(rest, 1000), SOAP_LENGTH,
       sizeNoNumber, ""},
      {"a chunk line ended by a bare LF", chunked + "28\n" + first + "\r\n", SOAP_LENGTH, lineEnd, ""},
      {"a chunk extension without a name", chunked + "28;=x\r\n" + first + "\r\n", SOAP_LENGTH, extension, ""},
      {"a chunk extension with a control byte", chunked + "28;a=\"\x01\"\r\n" + first + "\r\n", SOAP_LENGTH,
       extension, ""},
      {"a trailer line that is no field", chunked + Chunked(kEnvelope, 1000) + "0\r\nno field\r\n\r\n",
       SOAP_LENGTH, trailer, ""},
      {"an error page's chunks read by the runtime, text between them",
       errorPage + Chunked("<html>error page</html>", 6) + "XYZ" + "0\r\n\r\n", SOAP_LENGTH, sizeNoNumber, ""},
      {"a NUL in the Content-Length", Head("text/xml", std::string("Content-Length: 40\0, 5\r\n", 24)) + first,
       SOAP_HDR, control, ""},
      {"a NUL in a field's name", Head("text/xml", std::string("X-\0A: 1\r\n", 9) + Length(kEnvelope.size())),
       SOAP_HDR, control, ""},
      {"a NUL in the reason phrase",
       std::string("HTTP/1.1 200 O\0K\r\n", 18) + "Content-Type: text/xml\r\n" + Length(kEnvelope.size()) + "\r\n",
       SOAP_HDR, control, ""},
      {"a bare CR in a field's value", Head("text/xml", "X-A: a\rb\r\n" + Length(kEnvelope.size())), SOAP_HDR,
       control, ""},
      {"a control byte in the Content-Type's quoted value",
       Head("text/xml; charset=\"utf\x01-8\"", Length(kEnvelope.size())), SOAP_HDR, control, ""},
      {"a DEL in a field's value", Head("text/xml", "X-A: a\x7F\r\n" + Length(kEnvelope.size())), SOAP_HDR, control,
       ""},
      {"a DEL as the status line's first byte", "\x7F" + Head("text/xml", Length(kEnvelope.size())), SOAP_HDR, control,
       ""},
      {"a bare CR where the status line's grammar breaks",
       "HTTP/1.1 20\r0 OK\r\nContent-Type: text/xml\r\n" + Length(kEnvelope.size()) + "\r\n", SOAP_HDR, control, ""},
      {"a DEL as the first byte after an interim response",
       "HTTP/1.1 102 Processing\r\n\r\n\x7F" + Head("text/xml", Length(kEnvelope.size())), SOAP_HDR, control, ""},
      {"a second gzip member whose CRC does not match, the rest owed",
       [] {
         // The last 8 bytes of a gzip member are its CRC-32 and then its size (RFC 1952). This
         // replaces the CRC with four other bytes and keeps the size. The announced length is 100
         // bytes more than is sent, so only the CRC check can end the call early.
         const std::string second = LoopbackServer::Gzip(kEnvelope.substr(60));
         const std::string members = LoopbackServer::Gzip(kEnvelope.substr(0, 60)) + second.substr(0, second.size() - 8) +
                                     "\x01\x02\x03\x04" + second.substr(second.size() - 4);
         return Head("text/xml", "Content-Encoding: gzip\r\n" + Length(members.size() + 100)) + members;
       }(),
       SOAP_ZLIB_ERROR, "The reply's gzip trailer is missing or does not match its data", ""},
      {"a 204 without a length", status("204 No Content", ""), SOAP_NO_DATA, noContent, ""},
      {"a 204 with a length of 0", status("204 No Content", Length(0)), SOAP_NO_DATA, noContent, ""},
      {"a 204 with a length and an envelope after its head",
       status("204 No Content", Length(kEnvelope.size())) + kEnvelope, SOAP_NO_DATA, noContent, ""},
      {"a 204 said to be chunked and compressed",
       status("204 No Content", "Transfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n"), SOAP_NO_DATA,
       noContent, ""},
      {"a 304 without a length", status("304 Not Modified", ""), 304, "HTTP Error", ""},
      {"a 304 with a length and an envelope after its head",
       status("304 Not Modified", Length(kEnvelope.size())) + kEnvelope, 304, "HTTP Error", ""},
      {"a 304 said to be chunked", status("304 Not Modified", "Transfer-Encoding: chunked\r\n") + Chunked(first, 40),
       304, "HTTP Error", ""},
  };
  // Copied into a vector so the generated control-byte cases can be added.
  std::vector<Refused> cases(std::begin(kCases), std::end(kCases));
  // A control byte before the status line, first or after an interim
  // response and a blank line: the runtime skipped most of them.
  for (const char first : {'\x00', '\x01', '\x1b', '\x1f', '\x7f'}) {
    char name[64];
    // The byte is printed in hex so a NUL or escape still gives a readable trace name.
    std::snprintf(name, sizeof name, "a byte 0x%02x before the status line", static_cast<unsigned char>(first));
    const std::string line = std::string(1, first) + Head("text/xml", Length(kEnvelope.size()));
    cases.push_back({name, line, SOAP_HDR, control, ""});
    cases.push_back({name, "HTTP/1.1 102 Processing\r\n\r\n\r\n" + line, SOAP_HDR, control, ""});
  }
  for (const Refused &c : cases) {
    // The offset just past the first blank line. The reply is split there, head and rest, for the
    // trickled sends.
    const size_t headEnd = c.reply.find("\r\n\r\n") + 4;
    for (const size_t piece : {0, 1, 7}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece) + " bytes (0: at once)");
      // Piece size 0 sends the whole reply at once. Otherwise the head and the rest go in pieces
      // of 1 or 7 bytes, 1 ms apart. The `true` keeps the connection open after the last byte.
      ScriptedServer server(piece ? ScriptedServer::Trickle(c.reply.substr(0, headEnd), c.reply.substr(headEnd), piece,
                                                            milliseconds(1))
                                  : ScriptedServer::AtOnce(c.reply),
                            true);
      const auto start = std::chrono::steady_clock::now();
      // A receive time-out of 60 s, under a 90 s bound.
      const Outcome o = CallBounded(server.Url(), 60, 0, seconds(90));
      // The 20 s limit is far below the 60 s receive time-out, so a call that waited for more
      // bytes fails here even if its code is right.
      EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(20));
      EXPECT_EQ(o.result, c.code);
      EXPECT_EQ(o.fault, c.fault);
      EXPECT_EQ(o.detail, c.detail);
    }
  }
}


// A server that keeps every connection open for more requests: the first
// request of all gets `first` (its pieces with a pause before each but the
// first), every later one `next`. Serves for 10 s at most.
class KeptConnectionServer {
 public:
  // Binds the loopback address with port 0, so the system picks a free port, which getsockname
  // then reads. If bind or listen fails, the constructor returns with port 0 and no serving
  // thread.
  KeptConnectionServer(std::vector<std::string> first, std::string next)
      : first_(std::move(first)), next_(std::move(next)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr *>(&addr), len) != 0 || ::listen(listenFd_, 4) != 0) return;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // Setting stop_ ends Serve within one poll round of 50 ms, plus any pauses between the pieces it
  // is sending.
  ~KeptConnectionServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Counts each accepted connection. The keep-alive test expects exactly 2.
  int Connections() const { return connections_; }

 private:
  // Each round polls the listener and every open connection for 50 ms. The loop stops after 1000
  // rounds, on stop_, or 10 s after it began.
  void Serve() {
    std::vector<int> open;
    int requests = 0;
    const auto end = std::chrono::steady_clock::now() + seconds(10);
    for (int round = 0; round < 1000 && !stop_ && std::chrono::steady_clock::now() < end; ++round) {
      // The listener is always entry 0, so entries from 1 on line up with `open` as it was when
      // the round began.
      std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
      for (int fd : open) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        open.push_back(::accept(listenFd_, nullptr, nullptr));
        ++connections_;
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        RecordedRequest request;
        // A failed read is taken as the client's close: the connection is closed and no longer
        // polled.
        if (!ReadHttpMessage(fds[i].fd, request)) {  // the client closed it
          ::close(fds[i].fd);
          open.erase(std::find(open.begin(), open.end(), fds[i].fd));
          continue;
        }
        // `requests` counts across all connections, so only the first request the server ever gets
        // is answered with `first_`. A request on a new connection gets `next_`.
        const std::vector<std::string> reply = requests++ == 0 ? first_ : std::vector<std::string>{next_};
        for (size_t k = 0; k < reply.size(); ++k) {
          // The 300 ms pause lets the client act on the first piece, by refusing it or ending at a
          // 204 or 304 head, before the rest arrives.
          if (k > 0) std::this_thread::sleep_for(milliseconds(300));
          ::send(fds[i].fd, reply[k].data(), reply[k].size(), MSG_NOSIGNAL);
        }
      }
    }
    for (int fd : open) ::close(fd);
  }

  std::vector<std::string> first_;
  std::string next_;
  int listenFd_ = -1;
  int port_ = 0;
  // Written by the test's thread in the destructor and read by Serve's thread.
  std::atomic<bool> stop_{false};
  // Incremented by Serve's thread and read by the test's thread through Connections().
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A reply that was not read to its frame's end (refused, or a 204 or 304
// whose body may still come) leaves no byte for the next call on a kept
// connection: that call connects again and reads its own reply.
TEST(HttpFraming, AReplyNotReadToItsEndDropsAKeptConnection) {
  // The rule name is inserted as raw XML, so a name such as "<b>x</b>" puts an element inside the
  // text value.
  auto envelope = [](const std::string &ruleName) {
    return LoopbackServer::Envelope("<CLASHRULE:listClashRulesResponse" + kClashNs + "><return><ruleName>" + ruleName +
                                    "</ruleName></return></CLASHRULE:listClashRulesResponse>");
  };
  const std::string keep = "Connection: keep-alive\r\n";
  // A complete reply whose rule name is "SMUGGLED". If the second call read these leftover bytes,
  // its name would be "SMUGGLED" instead of the expected one.
  const std::string smuggled = LoopbackServer::Http(200, envelope("SMUGGLED"), keep);
  // Two pieces: the head with `framing` plus `sent`, then `rest` after the server's pause.
  auto owing = [&](const std::string &framing, const std::string &sent, const std::string &rest) {
    return std::vector<std::string>{Head("text/xml", keep + framing) + sent, rest};
  };
  const std::string inner = envelope("<b>x</b>");
  const std::string crossed = envelope("a</b>");
  const std::string other = LoopbackServer::Envelope("<x:other xmlns:x=\"urn:x\"><a>1</a></x:other>");
  // A first member of 60 bytes and a second whose CRC is replaced and whose size is kept.
  const std::string gzip = [&] {
    std::string second = LoopbackServer::Gzip(kEnvelope.substr(60));
    second.replace(second.size() - 8, 4, "\x01\x02\x03\x04");
    return LoopbackServer::Gzip(kEnvelope.substr(0, 60)) + second;
  }();
  const struct {
    const char *name;
    std::vector<std::string> first;
    int code;
  } kCases[] = {
      {"a 204 with a length, its body after a pause",
       {"HTTP/1.1 204 No Content\r\n" + keep + Length(smuggled.size()) + "\r\n", smuggled}, SOAP_NO_DATA},
      {"a 204 without a length, a reply after a pause", {"HTTP/1.1 204 No Content\r\n" + keep + "\r\n", smuggled},
       SOAP_NO_DATA},
      {"a 304 with a reply right after its head", {"HTTP/1.1 304 Not Modified\r\n" + keep + "\r\n" + smuggled}, 304},
      {"an element inside a text value, the rest after a pause",
       owing(Length(inner.size() + smuggled.size()), inner.substr(0, inner.find("<b>") + 3),
             inner.substr(inner.find("<b>") + 3) + smuggled),
       SOAP_SYNTAX_ERROR},
      {"an end tag that does not match, the rest after a pause",
       owing(Length(crossed.size() + smuggled.size()), crossed.substr(0, crossed.find("</b>") + 4),
             crossed.substr(crossed.find("</b>") + 4) + smuggled),
       SOAP_SYNTAX_ERROR},
      {"an element that is no response, the rest after a pause",
       owing(Length(other.size() + smuggled.size()), other.substr(0, other.find("<a>")), other.substr(other.find("<a>")) + smuggled),
       SOAP_TAG_MISMATCH},
      {"text between two chunks, the rest after a pause",
       owing("Transfer-Encoding: chunked\r\n", Chunked(kEnvelope.substr(0, 40), 40) + "XYZ",
             Chunked(kEnvelope.substr(40), 1000) + "0\r\n\r\n" + smuggled),
       SOAP_LENGTH},
      {"a gzip member whose CRC does not match, the rest after a pause",
       owing("Content-Encoding: gzip\r\n" + Length(gzip.size() + smuggled.size()), gzip, smuggled), SOAP_ZLIB_ERROR},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.name);
    // Every request after the first gets a good reply with keep-alive.
    KeptConnectionServer server(c.first, LoopbackServer::Http(200, kEnvelope, keep));
    const std::string url = server.Url();
    const std::optional<std::pair<int, Outcome>> outcome = CallWithin(seconds(30), [&url] {
      // Keep-alive is set for both input and output, so the second call would reuse the first
      // call's connection if the proxy still held it open.
      VXClashRuleWebServiceSoapBindingProxy proxy(SOAP_IO_KEEPALIVE, SOAP_IO_KEEPALIVE);
      UseUtf8(proxy);
      // 5 s for receives and sends, well under CallWithin's 30 s bound.
      proxy.recv_timeout = proxy.send_timeout = 5;
      CLASHRULE__listClashRules request;
      CLASHRULE__listClashRulesResponse first, second;
      proxy.soap_endpoint = url.c_str();
      const int firstResult = proxy.listClashRules(&request, &first);
      proxy.soap_endpoint = url.c_str();
      Outcome o;
      o.result = proxy.listClashRules(&request, &second);
      if (!second.return_.empty() && second.return_[0]->ruleName) o.name = *second.return_[0]->ruleName;
      if (const char *text = proxy.soap_fault_string()) o.fault = text;
      proxy.destroy();
      return std::make_pair(firstResult, o);
    });
    ASSERT_TRUE(outcome) << "the calls did not end";
    // The first call ends with its refusal or its 204 or 304 code.
    EXPECT_EQ(outcome->first, c.code);
    // The second call must succeed with the normal reply's rule name.
    EXPECT_EQ(outcome->second.result, SOAP_OK) << outcome->second.fault;
    EXPECT_EQ(outcome->second.name, "规则");
    // Two connections means the second call did not reuse the first one, so it could not have read
    // the bytes left on it.
    EXPECT_EQ(server.Connections(), 2);
  }
}

}  // namespace
}  // namespace kv::test
