// An HTTP reply around a given SOAP envelope, framed as servers frame one:
// with a Content-Length, in HTTP chunks, gzip-compressed, as the root part of
// a MIME package with an attachment before or after it, as the first record
// of a DIME message, or up to the end of the connection.
#pragma once

#include <cstddef>
#include <string>

namespace kv::fuzz {

enum class Framing { kLength, kChunks, kGzip, kGzipChunks, kMimeRootFirst, kMimeRootLast, kDime, kToClose };
inline constexpr int kFramings = 8;

/// The attachments a package carries after (or before) its envelope, with
/// ids "att", "att1", "att2"...: bytes that are no UTF-8 and look like
/// markup.
inline constexpr char kAttachmentText[] = "caf\xE9 \xFF\xFE <p>&#x1F600;</p>";
inline const std::string kAttachmentBytes(kAttachmentText, sizeof kAttachmentText - 1);

struct FramedReply {
  std::string bytes;
  size_t attachments = 0;  // how many the reply carries
};

/// The id of attachment `i`.
std::string AttachmentId(size_t i);

/// An HTTP 200 reply whose body is `envelope` followed by `trailing` (bytes
/// no parser reads after the root element), framed as `framing`; HTTP
/// chunks hold `chunkSize` bytes each, a package carries `attachments`.
/// A MIME framing falls back to a Content-Length when the envelope holds
/// the package's boundary.
FramedReply Frame(Framing framing, const std::string &envelope, const std::string &trailing, size_t chunkSize,
                  size_t attachments);

/// The reply an input of the XML differential target stands for (at least
/// two bytes): its first byte chooses the framing and, with 0x08, bytes
/// after the envelope that are no XML, with 0x10 twelve attachments instead
/// of one; the low six bits of its second the size of the HTTP chunks; the
/// rest is the envelope.
FramedReply FrameInput(const std::string &input);

}  // namespace kv::fuzz
