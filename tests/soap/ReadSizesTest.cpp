// Replies read the same however the connection cuts them: with every read
// of at most 1 to 64 bytes each reply gives the result it gives when read
// whole, in every framing (DIME, MIME and MTOM packages, HTTP chunks, gzip,
// deflate, trailing bytes, interim responses).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttachmentPackage.h"
#include "LoopbackServer.h"
#include "MemoryReply.h"
#include "Proxies.h"

namespace kv::test {
namespace {

using PictureResponse = DEVICE__getListDevicePicFileResponse;

// What one read of a picture list gave: the call's code, the fault detail text and each record's
// picture bytes. Equality compares all three, so a read at any size must match the whole read
// field for field.
struct Reading {
  int rc = -1;
  std::string fault;
  std::vector<std::string> pictures;
  bool operator==(const Reading &other) const {
    return rc == other.rc && fault == other.fault && pictures == other.pictures;
  }
};

std::ostream &operator<<(std::ostream &os, const Reading &r) {
  os << "rc " << r.rc << " [" << r.fault << "]";
  for (const std::string &p : r.pictures) os << " {" << p << "}";
  return os;
}

// Feeds `reply` to the proxy through a MemoryReply whose reads are capped at `readSize`; the tests
// pass 0 for the whole-reply baseline. The first callable leaves the proxy as it is, and the
// second collects the fault detail and the records, ignoring its int argument.
Reading Read(const std::string &reply, size_t readSize) {
  Reading out;
  MemoryReply memory(reply.data(), reply.size(), readSize);
  out.rc = memory.Call(&VXBeingExtractedDeviceWebServiceSoapBindingProxy::getListDevicePicFile,
                       [](VXBeingExtractedDeviceWebServiceSoapBindingProxy &) {},
                       [&](VXBeingExtractedDeviceWebServiceSoapBindingProxy &proxy, PictureResponse &response, int) {
                         if (const char *text = proxy.soap_fault_detail()) out.fault = text;
                         for (const DEVICE__devicePicFile *record : response.return_) {
                           const xsd__base64Binary *p = record ? record->picFile : nullptr;
                           // A null record, a null picFile or a null __ptr all give "-", while a
                           // picture with data but size 0 gives an empty string, so the two cases
                           // stay apart.
                           out.pictures.push_back(p && p->__ptr ? std::string(reinterpret_cast<const char *>(p->__ptr),
                                                                              static_cast<size_t>(p->__size))
                                                                : "-");
                         }
                       });
  return out;
}

// A getListDevicePicFile reply with one picture in the DIME record "p",
// whole or in chunks of 5 and 3 bytes; `blanks` in the body set the
// envelope's length modulo 4.
std::string PictureReply(size_t blanks, bool chunked) {
  // Leading blanks lengthen the envelope by `blanks` bytes. With 0 to 3 blanks the envelope's
  // length takes every value mod 4, so the DIME padding after it takes every size.
  const std::string body = PicturesBody(1, [&](size_t) {
    return std::string(blanks, ' ') + BlockElement(Packaging::kDime, "picFile", "p");
  });
  // The chunked form carries the picture in DIME chunks of 5 and then 3 bytes.
  if (chunked) return DimeChunkedReply(body, "p", {5, 3});
  return PackagedReply(Packaging::kDime, body, {{"p", Picture(7)}});
}

TEST(ReadSizes, EveryDimeReadSizeGivesWhatTheWholeReplyGives) {
  // The envelope's length with no blanks, used only to label the trace. For example, a bare length
  // of 401 with blanks 0 to 3 reads as 1, 2, 3 and 0 mod 4.
  const size_t bare = package_detail::Envelope(PicturesBody(1, [](size_t) {
                        return BlockElement(Packaging::kDime, "picFile", "p");
                      })).size();
  for (bool chunked : {false, true}) {
    for (size_t blanks = 0; blanks < 4; ++blanks) {
      SCOPED_TRACE(std::string(chunked ? "a chunked" : "a plain") + " attachment, an envelope of " +
                   std::to_string((bare + blanks) % 4) + " mod 4 bytes");
      const std::string reply = PictureReply(blanks, chunked);
      // The whole read must succeed with one picture; every read size from 1 to 64 bytes must then
      // give exactly the same Reading.
      const Reading whole = Read(reply, 0);
      EXPECT_EQ(whole.rc, SOAP_OK) << whole;
      EXPECT_EQ(whole.pictures.size(), 1u);
      for (size_t readSize = 1; readSize <= 64; ++readSize) {
        SCOPED_TRACE(readSize);
        EXPECT_EQ(Read(reply, readSize), whole);
      }
    }
  }
}

// The body of an HTTP reply in chunks of `chunk` bytes; each size after
// `zeros` and before the chunk extension `extension`.
std::string Chunks(const std::string &body, size_t chunk, const std::string &zeros = "",
                   const std::string &extension = "") {
  // For an 80-byte body and chunk 37 this writes sizes "25", "25" and "6" in hex, then the last
  // chunk "0" and an empty trailer section. `zeros` and `extension` are added to every size line,
  // the last one included.
  std::string out;
  char size[24];
  for (size_t at = 0; at < body.size(); at += chunk) {
    const std::string part = body.substr(at, chunk);
    std::snprintf(size, sizeof size, "%zx", part.size());
    out += zeros + size + extension + "\r\n" + part + "\r\n";
  }
  return out + zeros + "0" + extension + "\r\n\r\n";
}

enum class Framing {
  kLength,
  kChunks,
  kPaddedChunks,
  kNotChunked,
  kGzip,
  kGzipChunks,
  kDeflate,
  kRawDeflate,
  kTrailing,
  kInterim
};

// The same reply (Content-Length framed) framed otherwise.
std::string Framed(const std::string &reply, Framing framing) {
  // Expects a reply with a blank line and a Content-Length header. `head` keeps the last header's
  // CRLF but not the blank line, and `body` starts after the blank line.
  const size_t headEnd = reply.find("\r\n\r\n") + 2;
  std::string head = reply.substr(0, headEnd);
  const std::string body = reply.substr(headEnd + 2);
  const size_t length = head.find("Content-Length:");
  // erase returns `head` itself, so `unframed` is the head without its Content-Length line. Each
  // case then appends its own framing headers and the blank line.
  const std::string unframed = head.erase(length, head.find("\r\n", length) + 2 - length);
  const std::string gzip = LoopbackServer::Gzip(body);
  // Deflates the body and frames it with its new Content-Length; `raw` picks the raw form for
  // kRawDeflate.
  const auto deflated = [&](bool raw) {
    const std::string data = LoopbackServer::Deflate(body, raw);
    return unframed + "Content-Encoding: deflate\r\nContent-Length: " + std::to_string(data.size()) + "\r\n\r\n" + data;
  };
  switch (framing) {
    case Framing::kLength:
      return reply;
    case Framing::kChunks:
      return unframed + "Transfer-Encoding: chunked\r\n\r\n" + Chunks(body, 37);
    case Framing::kPaddedChunks:
      // "chunked" comes last in the coding list but in another case. The sizes carry 20 leading
      // zeros and a quoted chunk extension, and all of it must still decode.
      return unframed + "Transfer-Encoding: identity, Chunked\r\n\r\n" +
             Chunks(body, 37, std::string(20, '0'), ";x=\"1\"");
    case Framing::kNotChunked:
      // "chunked" appears only inside other tokens and a parameter value, so the body follows
      // unchunked and without a length.
      return unframed + "Transfer-Encoding: xchunked, identity;q=notchunked\r\n\r\n" + body;
    case Framing::kGzip:
      return unframed + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n\r\n" + gzip;
    case Framing::kGzipChunks:
      return unframed + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunks(gzip, 29);
    case Framing::kDeflate:
      return deflated(false);
    case Framing::kRawDeflate:
      return deflated(true);
    case Framing::kTrailing:
      // Bytes after the Content-Length body must leave the result unchanged.
      return reply + "\r\ntrailing bytes\r\n";
    case Framing::kInterim:
      // Three interim 1xx responses, one of them with a header, come before the real reply and
      // must be passed over.
      return "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
             "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n" +
             reply;
  }
  // Reached only by a value outside the enumerators.
  return reply;
}

// Pictures in several attachments of each kind of package, and inline, in
// every framing.
TEST(ReadSizes, EveryFramingGivesWhatTheWholeReplyGives) {
  constexpr size_t kPictures = 5;
  std::vector<Attachment> parts;
  // Part i ends in i * 40 carriage returns, so the parts differ in length, from 0 for p0 to 160
  // for p4, and hold CR bytes near their ends.
  for (size_t i = 0; i < kPictures; ++i)
    parts.push_back({"p" + std::to_string(i), Picture(i) + std::string(i * 40, '\r')});
  struct Package {
    const char *name;
    std::string reply;
  } const kPackages[] = {
      {"MTOM", PackagedReply(Packaging::kMtom, PicturesBody(kPictures, [](size_t i) {
                               return BlockElement(Packaging::kMtom, "picFile", "p" + std::to_string(i));
                             }), parts)},
      {"MIME, two parts before the root", PackagedReply(Packaging::kMime, PicturesBody(kPictures, [](size_t i) {
                                                          return BlockElement(Packaging::kMime, "picFile",
                                                                              "p" + std::to_string(i));
                                                        }), parts, 2)},
      {"DIME", PackagedReply(Packaging::kDime, PicturesBody(kPictures, [](size_t i) {
                               return BlockElement(Packaging::kDime, "picFile", "p" + std::to_string(i));
                             }), parts)},
      {"inline", LoopbackServer::Http(200, package_detail::Envelope(PicturesBody(kPictures, [](size_t i) {
                                        return "<picFile>iVBORw0KGgo=</picFile>";
                                      })))},
  };
  const struct {
    const char *name;
    Framing framing;
  } kFramings[] = {{"Content-Length", Framing::kLength},
                   {"HTTP chunks", Framing::kChunks},
                   {"HTTP chunks after a coding, sizes with 20 leading zeros", Framing::kPaddedChunks},
                   {"codings that end in no chunked", Framing::kNotChunked},
                   {"gzip", Framing::kGzip},
                   {"gzip in HTTP chunks", Framing::kGzipChunks},
                   {"deflate", Framing::kDeflate},
                   {"raw deflate data", Framing::kRawDeflate},
                   {"trailing bytes", Framing::kTrailing},
                   {"interim responses first", Framing::kInterim}};
  // Four packages and ten framings give 40 replies. Each must read whole with SOAP_OK and five
  // pictures, then read identically at every cap from 1 to 64 bytes.
  for (const Package &package : kPackages) {
    for (const auto &framing : kFramings) {
      SCOPED_TRACE(std::string(package.name) + ", " + framing.name);
      const std::string reply = Framed(package.reply, framing.framing);
      const Reading whole = Read(reply, 0);
      EXPECT_EQ(whole.rc, SOAP_OK) << whole;
      EXPECT_EQ(whole.pictures.size(), kPictures);
      for (size_t readSize = 1; readSize <= 64; ++readSize) {
        SCOPED_TRACE(readSize);
        EXPECT_EQ(Read(reply, readSize), whole);
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
