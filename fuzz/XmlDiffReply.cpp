/*
 * Wraps a SOAP envelope in an HTTP 200 reply framed in one of eight ways: plain, chunked, gzip,
 * gzip then chunked, MIME multipart, DIME, or read to connection close. Frame picks the framing
 * and composes the private helpers. FrameInput turns raw input bytes into Frame's arguments. The
 * returned FramedReply counts attachments only for the MIME and DIME framings that actually add
 * them.
 */
#include "XmlDiffReply.h"

#include <zlib.h>

#include <cstdio>

namespace kv::fuzz {
namespace {

constexpr char kBoundary[] = "kv-7f3a-part";
constexpr char kEnvelopeUri[] = "http://schemas.xmlsoap.org/soap/envelope/";

// With length false the Content-Length header is left out, so the reader must rely on chunking or
// on the connection closing.
std::string Http(const std::string &headers, const std::string &body, bool length = true) {
  return "HTTP/1.1 200 OK\r\n" + headers + (length ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "") +
         "Connection: close\r\n\r\n" + body;
}

// Each chunk's size is written in hex. For example, a 100-byte body with chunkSize 64 becomes "40"
// plus 64 bytes, then "24" plus 36 bytes, then the terminating zero chunk. chunkSize must be
// nonzero.
std::string Chunked(const std::string &body, size_t chunkSize) {
  std::string out;
  for (size_t at = 0; at < body.size(); at += chunkSize) {
    const std::string piece = body.substr(at, chunkSize);
    char size[24];
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    out += size + piece + "\r\n";
  }
  return out + "0\r\n\r\n";
}

std::string Gzip(const std::string &data) {
  z_stream zs{};
  // Adding 16 to windowBits 15 makes zlib write a gzip header and trailer instead of a zlib
  // wrapper. Returns an empty string if setup fails.
  if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  // The buffer is sized from deflateBound plus slack, so a single Z_FINISH call can write the
  // whole stream; total_out then trims it.
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef *>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string MimePackage(const std::string &root, bool rootLast, size_t attachments) {
  const std::string boundary = std::string("--") + kBoundary;
  // The root part's Content-ID <root> matches the start parameter in the outer Content-Type.
  const std::string rootPart = boundary +
                               "\r\nContent-Type: application/xop+xml; charset=UTF-8; type=\"text/xml\"\r\n"
                               "Content-ID: <root>\r\n\r\n" +
                               root + "\r\n";
  std::string parts;
  for (size_t i = 0; i < attachments; ++i)
    parts += boundary + "\r\nContent-Type: application/octet-stream\r\nContent-ID: <" + AttachmentId(i) + ">\r\n\r\n" +
             kAttachmentBytes + "\r\n";
  // rootLast puts the attachments before the root. The boundary followed by "--" closes the
  // package.
  const std::string body = (rootLast ? parts + rootPart : rootPart + parts) + boundary + "--\r\n";
  return Http(std::string("Content-Type: multipart/related; boundary=\"") + kBoundary +
                  "\"; type=\"application/xop+xml\"; start=\"<root>\"; start-info=\"text/xml\"\r\n",
              body);
}

std::string DimeRecord(unsigned char flags, const std::string &id, const std::string &type, const std::string &data) {
  // Each field is zero-padded to a multiple of four bytes, so "att" gets one zero byte and "att1"
  // gets none.
  auto padded = [](std::string s) { return s.append((4 - s.size() % 4) % 4, '\0'); };
  std::string head(12, '\0');
  head[0] = static_cast<char>(0x08 | flags);  // version 1
  head[1] = static_cast<char>(type.find(':') != std::string::npos ? 0x20 : 0x10);  // URI or media type
  // The id and type lengths are stored big-endian in bytes 4–7, and the data length in bytes 8–11.
  // For example, 300 bytes of data gives 00 00 01 2C.
  head[4] = static_cast<char>(id.size() >> 8);
  head[5] = static_cast<char>(id.size());
  head[6] = static_cast<char>(type.size() >> 8);
  head[7] = static_cast<char>(type.size());
  for (int k = 0; k < 4; ++k) head[8 + k] = static_cast<char>(data.size() >> (24 - 8 * k));
  return head + padded(id) + padded(type) + padded(data);
}

}  // namespace

// Index 0 gives "att" and index 1 gives "att1".
std::string AttachmentId(size_t i) { return i ? "att" + std::to_string(i) : "att"; }

FramedReply Frame(Framing framing, const std::string &envelope, const std::string &trailing, size_t chunkSize,
                  size_t attachments) {
  const std::string xml = "Content-Type: text/xml; charset=utf-8\r\n";
  const std::string text = envelope + trailing;
  switch (framing) {
    // Falls through to the Content-Length reply after the switch, as does a MIME framing whose
    // text holds the boundary.
    case Framing::kLength:
      break;
    case Framing::kChunks:
      return {Http(xml + "Transfer-Encoding: chunked\r\n", Chunked(text, chunkSize), false)};
    case Framing::kGzip:
      return {Http(xml + "Content-Encoding: gzip\r\n", Gzip(text))};
    case Framing::kGzipChunks:
      return {Http(xml + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", Chunked(Gzip(text), chunkSize),
                   false)};
    case Framing::kMimeRootFirst:
    case Framing::kMimeRootLast:
      if (text.find(kBoundary) != std::string::npos) break;
      return {MimePackage(text, framing == Framing::kMimeRootLast, attachments), attachments};
    case Framing::kDime: {
      const unsigned char kBegin = 0x04, kEnd = 0x02;
      // The envelope record carries the begin flag, plus the end flag when no attachment follows.
      // Only the last attachment record carries the end flag.
      std::string message = DimeRecord(attachments ? kBegin : kBegin | kEnd, "", kEnvelopeUri, text);
      for (size_t i = 0; i < attachments; ++i)
        message +=
            DimeRecord(i + 1 == attachments ? kEnd : 0, AttachmentId(i), "application/octet-stream", kAttachmentBytes);
      return {Http("Content-Type: application/dime\r\n", message), attachments};
    }
    case Framing::kToClose:
      return {Http(xml, text, false)};
  }
  return {Http(xml, text)};
}

FramedReply FrameInput(const std::string &input) {
  static constexpr char kTrailing[] = "\r\n\0\xFF <x a='&#0;'> &nbsp; </y> <";
  // The input must hold at least two bytes. For example, a first byte of 0x1B gives 27 % 8 = 3
  // (kGzipChunks), adds the trailing bytes and selects twelve attachments.
  const auto first = static_cast<unsigned char>(input[0]);
  // The explicit length keeps the embedded NUL byte and everything after it.
  const std::string trailing = first & 0x08 ? std::string(kTrailing, sizeof kTrailing - 1) : "";
  // This keeps chunk sizes between 1 and 64; for example, 0x45 gives 6.
  const size_t chunkSize = (static_cast<unsigned char>(input[1]) & 0x3F) + 1;
  return Frame(static_cast<Framing>(first % kFramings), input.substr(2), trailing, chunkSize, first & 0x10 ? 12 : 1);
}

}  // namespace kv::fuzz
