// HttpFrame: where the body of one HTTP reply ends. Content-Length counts
// the body's bytes for every content type; a chunked body ends after its
// last (zero) chunk, its trailer and CR LF, read by their grammar
// (ChunkedBody.h), which refuses any other byte once the reader comes to
// it; otherwise the body ends when the server closes. The
// engine reads no byte past the frame, so a reply ends when its frame is
// whole and never waits for the server to close; bytes after the frame are
// ignored. The frame also holds the call's deadline (see CallDeadline.h)
// so that no wait for a byte outlasts it.
//
// A chunked body that the runtime parses is unchunked here and handed on
// as a plain body: the runtime then inflates and parses it as it arrives,
// as one with a Content-Length. (The runtime's own unchunking keeps its
// place in the receive buffer, which the receive filter hook of the text
// check resets and rewrites.) The body of an error status, which the
// runtime reads whole as the fault's detail, is left to its unchunking,
// with chunk sizes no longer than it reads.
//
// The body is chunked when the last transfer coding of the
// Transfer-Encoding lines is chunked (RFC 9112); the runtime, which takes a
// line for chunked only when it says "chunked" alone, is told so. Other
// transfer codings are not decoded.
//
// Interim responses (1xx other than 101) before the final one are dropped
// before the runtime reads the head (see InterimResponses.h).
//
// An inflated body may not grow past kFreeInflate bytes plus
// kMaxInflateRatio times the compressed bytes received: a small
// compressed reply cannot make a call parse hundreds of megabytes. A
// deflate body without its zlib header (raw deflate data, a known server
// mistake) is inflated as raw data. A gzip body is inflated by zlib,
// trailer and all, member after member (RFC 1952): the runtime's stream is
// set to read gzip, and when a member ends, the next one, if the body
// holds more, is read by the same stream.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CallDeadline.h"
#include "ChunkedBody.h"
#include "HeadLines.h"
#include "InterimResponses.h"
#include "SetCookieFields.h"
#include "stdsoap2.h"

namespace kv::wire {

class HttpFrame {
 public:
  /// Puts the frame's hooks between the engine and its socket (or what
  /// stands in for it); again at every call.
  void Attach(struct soap *engine);
  /// The head's bytes, as they are handed on, go to `fields` too (not
  /// owned; null: nowhere).
  void ShowHeadTo(SetCookieFields *fields) { headFields_ = fields; }
  /// Starts a call: hooks and the call's deadline, counted from `start`
  /// (from now when it is not set).
  void StartCall(struct soap *engine, std::chrono::steady_clock::time_point start = {});
  /// Reads what the frame still holds; SOAP_LENGTH (45) with a fault when
  /// the body ended before its frame, else SOAP_OK.
  int Finish(struct soap *engine);
  /// True when the body ended before its frame was whole.
  bool Short() const { return short_; }
  /// True when the reply was read to its frame's end and no byte of it is
  /// left on the connection: false for a reply refused or cut before that,
  /// a body until the close that has not ended, and every 204 or 304 (a
  /// body sent after its head, announced or not, may still come).
  bool ReadWhole() const;
  /// True when the connection ended after the first bytes of the HTTP
  /// head and before it was whole.
  bool HeadCut() const { return headCut_; }
  /// True when the body holds no byte; reads until its first byte, the
  /// end of its frame or the close.
  bool BodyEmpty(struct soap *engine);
  /// True when one value grew past the engine's maxlength (text and
  /// binary data alike; the runtime checks only text).
  bool ValueTooLong() const { return valueTooLong_; }
  /// Inflated bytes a body may grow to beyond kMaxInflateRatio times
  /// its compressed bytes.
  static constexpr std::uint64_t kFreeInflate = 16u << 20;
  static constexpr std::uint64_t kMaxInflateRatio = 32;

  /// True when the head's Content-Length was refused, or the chunked
  /// framing (RFC 9112: a chunk's size, line or extension, the line end
  /// after its data, the trailer) once the reader came to the byte refused.
  bool LengthRefused() const { return lengthRefused_ || (chunkRefused_ && chunkMet_); }
  int ReportLengthRefused(struct soap *engine);
  /// True when the reply's head was refused: a status line that is no
  /// "HTTP/x.y nnn" line with a status of three digits, a line longer than
  /// the runtime reads, interim responses past their bounds, or a control
  /// byte in a line (HeadLines.h).
  bool HeadRefused() const { return head_ != HeadFault::kNone; }
  /// Sets the engine's error with a fault naming what was refused.
  int ReportHead(struct soap *engine);
  /// True when the reply's status (204, 304) ends it at its head.
  bool HeadOnly() const { return headOnly_; }
  /// Sets the engine's error for such a reply: SOAP_NO_DATA for a 204, the
  /// status for a 304 ("HTTP Error").
  int ReportHeadOnly(struct soap *engine);
  /// True when the body inflated past its bound.
  bool InflateRefused() const { return inflateRefused_; }
  /// Sets the engine's error to SOAP_LENGTH with a fault naming that bound.
  int ReportInflate(struct soap *engine);
  /// True when the compressed body could not be inflated whole: its data
  /// is broken, it ended inside its compressed data, or its gzip trailer
  /// is wrong.
  bool CompressionBroken(struct soap *engine) const;
  /// Sets the engine's error to SOAP_ZLIB_ERROR with a fault saying which.
  int ReportCompression(struct soap *engine);
  /// A gzip body cut where two members meet ended inside its compressed
  /// data, as one cut inside a member, when its frame ended short there.
  /// Ended there by the close, its compressed data is whole: what it holds
  /// is named by the reading (`result` is kept for the callers' one call).
  void SeeCutBetweenMembers(int result) {
    (void)result;
    if (endedAtMember_ && short_) endWhileInflating_ = true;
  }
  /// The call's deadline, which the connect and the sends heed too.
  CallDeadline &Deadline() { return deadline_; }
  /// True when the call's deadline ended a wait.
  bool DeadlineReached() const { return deadline_.Reached(); }
  /// Sets the engine's error to SOAP_LENGTH with a fault saying how the
  /// body fell short; to the deadline's fault when the deadline cut it.
  int ReportShort(struct soap *engine);
  /// Sets the engine's error to SOAP_EOF with a fault naming the deadline
  /// and the wait it ended.
  int ReportDeadline(struct soap *engine) { return deadline_.Report(engine); }
  /// True when the inflation of this call's reply found no memory (zlib
  /// reports that as broken data).
  bool OutOfMemory() const { return outOfMemory_; }
  /// True when a member of a gzip body ended and the runtime has not
  /// received since.
  bool MemberEnded() const { return memberEnded_; }
  /// Before the runtime receives again after a gzip member ended: when the
  /// body holds more bytes (those buffered, else one receive), the stream
  /// reads them as the next member; else the body ended with the member.
  void NextMember(struct soap *engine);

 private:
  enum class Kind { kHead, kUntilClose, kLength, kChunked };
  enum class HeadFault { kNone, kStatusLine, kLongFirstLine, kLongLine, kInterim, kAfterInterim, kControl };
  // Of a deflate body's first two bytes: none seen yet (kFirst), the
  // first seen and handed on (kSecond), or both (kSeen).
  enum class DeflateStart { kSeen, kFirst, kSecond };

  static int ParseHook(struct soap *engine);
  static int HeaderHook(struct soap *engine, const char *key, const char *value);
  static size_t RecvHook(struct soap *engine, char *buf, size_t size);
  static int DecodedHook(struct soap *engine, const char *buf, size_t size);

  // Reads for the runtime or for the frame itself, by the frame's kind.
  size_t Receive(struct soap *engine, char *buf, size_t size);
  // Reads the head, without the interim responses before the final one,
  // its lines held to HeadLines.
  size_t ReceiveHead(struct soap *engine, char *buf, size_t size);
  size_t ReceiveHeadBytes(struct soap *engine, char *buf, size_t size);
  // Starts the body's frame after the head was parsed.
  void BeginBody(struct soap *engine);
  // Holds back the bytes of a deflate body that came with the head, to
  // hand them on when the runtime has set up its stream and receives.
  void HoldDeflateStart(struct soap *engine);
  // Sees the first bytes of a deflate body before they are inflated: the
  // `size` bytes received at `buf`, or at buf + 1 when the first byte was
  // received before. Without a zlib header the runtime's stream is set to
  // raw data, and a first byte it took already comes again at the front.
  // Returns the bytes at `buf`.
  size_t SeeDeflateStart(struct soap *engine, char *buf, size_t size);
  // What zlib said of this reply's stream, if anything.
  const char *ZlibMessage(struct soap *engine) const;
  // zlib's allocation for the runtime's stream (opaque: the frame); a
  // failure is noted.
  static void *ZlibAlloc(void *opaque, unsigned items, unsigned size);
  static void ZlibFree(void *opaque, void *address);
  // Takes the bytes of `data` that belong to a chunked body, to its end,
  // and returns how many to hand on, moved to the front of `data`: the
  // chunks' data when unchunking, else the chunks up to the last one's
  // line as they came, with the leading zeros of each size past its first
  // dropped. Stops at a byte the grammar (ChunkedBody.h) refuses.
  size_t ScanChunks(char *data, size_t size);
  // The body's next bytes: those held back, else a receive.
  size_t TakeBody(struct soap *engine, char *buf, size_t size);
  // Reads from the socket, waiting no longer than the deadline allows.
  size_t RecvRaw(struct soap *engine, char *buf, size_t size);

  int (*parse_)(struct soap *) = nullptr;
  int (*parseHeader_)(struct soap *, const char *, const char *) = nullptr;
  size_t (*recv_)(struct soap *, char *, size_t) = nullptr;
  int (*decoded_)(struct soap *, const char *, size_t) = nullptr;

  Kind kind_ = Kind::kUntilClose;
  bool hasLength_ = false;
  bool chunked_ = false;
  bool unchunk_ = false;  // the runtime reads the chunks' data only
  std::uint64_t maxReply_ = 0;  // the engine's recv_maxlength
  std::uint64_t length_ = 0;  // Content-Length
  std::uint64_t left_ = 0;    // body bytes of a length frame still to come
  std::uint64_t received_ = 0;
  ChunkedBody chunks_;
  size_t sizeDigits_ = 0;   // digits of this chunk's size read
  bool lastChunk_ = false;  // the last chunk's line was read
  bool tooLarge_ = false;   // the refused chunk is larger than the limit
  bool chunkMet_ = false;   // a read came to the byte the framing refused
  std::uint64_t bodyBytes_ = 0;  // body bytes seen (data of chunks)
  std::uint64_t headBytes_ = 0;
  bool headCut_ = false;
  bool ended_ = false;  // a read of the body gave nothing more
  bool done_ = false;  // the frame is whole
  bool short_ = false;
  bool valueTooLong_ = false;
  bool lengthRefused_ = false;
  bool headOnly_ = false;  // the status ends the reply at its head
  HeadFault head_ = HeadFault::kNone;
  InterimResponses interim_;
  HeadLines headLines_;
  char carry_[16] = {};  // the start of a status line a full buffer ended in
  size_t carried_ = 0;
  bool chunkRefused_ = false;
  bool inflateRefused_ = false;
  std::uint64_t inflated_ = 0;
  DeflateStart deflate_ = DeflateStart::kSeen;
  unsigned char deflateFirst_ = 0;
  std::unique_ptr<char[]> held_;  // bytes of a deflate body held back
  size_t heldAt_ = 0;
  size_t heldSize_ = 0;
  bool zlibMessage_ = false;        // the stream's message is this reply's
  bool endWhileInflating_ = false;  // the runtime read the body's end inside its compressed data
  bool outOfMemory_ = false;        // the inflation found no memory
  bool gzip_ = false;               // the body is gzip, inflated by zlib
  bool memberEnded_ = false;        // a gzip member ended
  bool endedAtMember_ = false;      // the body ended where a gzip member ended
  CallDeadline deadline_;
  char text_[192] = {};
  SetCookieFields *headFields_ = nullptr;
};

/// The frame of the proxy that `engine` is; given by the proxy.
HttpFrame &FrameOf(struct soap *engine);

}  // namespace kv::wire
