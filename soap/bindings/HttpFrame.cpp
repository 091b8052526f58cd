#include "HttpFrame.h"

#include "HttpStatus.h"
#include "StatusLine.h"

#include <boost/beast/http/rfc7230.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kv::wire {
namespace {

using Clock = std::chrono::steady_clock;

// A Content-Length value: digits only, without overflow.
bool ParseLength(const char *text, std::uint64_t &length) {
  while (*text == ' ' || *text == '\t') ++text;
  if (*text < '0' || *text > '9') return false;
  std::uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (value > (UINT64_MAX - 9) / 10) return false;
    value = value * 10 + static_cast<std::uint64_t>(*text - '0');
  }
  while (*text == ' ' || *text == '\t') ++text;
  if (*text) return false;
  length = value;
  return true;
}

// Why a chunked body was refused.
const char *ChunkRefusal(ChunkedBody::Refusal why) {
  switch (why) {
    case ChunkedBody::Refusal::kSize:
      return "The reply's chunked framing is broken: a chunk's size is no hexadecimal number";
    case ChunkedBody::Refusal::kExtension:
      return "The reply's chunked framing is broken: a chunk's line holds a malformed extension";
    case ChunkedBody::Refusal::kLineEnd:
      return "The reply's chunked framing is broken: a chunk's line does not end in CR LF";
    case ChunkedBody::Refusal::kDataEnd:
      return "The reply's chunked framing is broken: a chunk's data is not followed by CR LF";
    case ChunkedBody::Refusal::kTrailer:
      return "The reply's chunked framing is broken: its trailer is malformed or does not end in CR LF";
    case ChunkedBody::Refusal::kNone:
    case ChunkedBody::Refusal::kTooLarge:
      break;
  }
  return "The reply's chunked framing is broken";
}

// The transfer codings of one Transfer-Encoding line, a list of tokens
// each with its parameters: when it names any, `chunked` says whether the
// last is chunked.
void ReadCodings(const char *value, bool &chunked) {
  for (const auto &coding : boost::beast::http::ext_list(value))
    chunked = boost::beast::iequals(coding.first, "chunked");
}

// The two bytes that start a zlib stream: deflate, a window of at most
// 32 KiB, and a check that their number is a multiple of 31.
bool IsZlibHead(unsigned char cmf, unsigned char flg) {
  return (cmf & 0x0F) == Z_DEFLATED && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

// The runtime's stream reads raw deflate data from now on.
bool SetRawDeflate(z_stream *stream) { return inflateReset2(stream, -MAX_WBITS) == Z_OK; }

// The runtime's stream reads gzip (or a zlib stream, as the runtime reads
// a gzip body that does not begin as one), trailer included.
void SetGzip(z_stream *stream) { inflateReset2(stream, MAX_WBITS + 32); }

}  // namespace

// A hook set on the engine after Attach (a test's stand-in for the
// socket) goes under the frame at the next call.
void HttpFrame::Attach(struct soap *engine) {
  if (engine->fparse != &ParseHook) {
    parse_ = engine->fparse;
    engine->fparse = &ParseHook;
  }
  if (engine->fparsehdr != &HeaderHook) {
    parseHeader_ = engine->fparsehdr;
    engine->fparsehdr = &HeaderHook;
  }
  if (engine->fpreparerecv != &DecodedHook) {
    decoded_ = engine->fpreparerecv;
    engine->fpreparerecv = &DecodedHook;
  }
  if (engine->frecv != &RecvHook) {
    recv_ = engine->frecv;
    engine->frecv = &RecvHook;
  }
}

void HttpFrame::StartCall(struct soap *engine, Clock::time_point start) {
  Attach(engine);
  kind_ = Kind::kHead;
  hasLength_ = chunked_ = done_ = short_ = headCut_ = valueTooLong_ = lengthRefused_ = headOnly_ = false;
  head_ = HeadFault::kNone;
  interim_.Start(engine->recv_maxlength);
  headLines_.Start();
  deflate_ = DeflateStart::kSeen;
  heldAt_ = heldSize_ = 0;
  carried_ = 0;
  zlibMessage_ = endWhileInflating_ = outOfMemory_ = gzip_ = memberEnded_ = endedAtMember_ = false;
  bodyBytes_ = headBytes_ = 0;
  deadline_.Start(engine->transfer_timeout, start == Clock::time_point() ? Clock::now() : start);
}

int HttpFrame::ParseHook(struct soap *engine) {
  HttpFrame &frame = FrameOf(engine);
  frame.kind_ = Kind::kHead;
  frame.hasLength_ = frame.chunked_ = frame.unchunk_ = frame.headCut_ = frame.lengthRefused_ = frame.headOnly_ = false;
  frame.gzip_ = frame.memberEnded_ = frame.endedAtMember_ = false;
  const soap_mode io = engine->imode & SOAP_IO;
  int result = frame.parse_(engine);
  if (frame.head_ != HeadFault::kNone) return engine->error = SOAP_HDR;
  // The runtime takes the end of the input for the end of the head.
  if (frame.headCut_) return engine->error = SOAP_EOF;
  // A first line longer than the runtime's message buffer ends its reading
  // with 414 before a status is read; one that fits only without its CR is
  // as long.
  if ((result == 414 && engine->status == 0) ||
      (result != SOAP_EOF && std::strlen(engine->msgbuf) > sizeof engine->msgbuf - 2)) {
    frame.head_ = HeadFault::kLongFirstLine;
    return engine->error = SOAP_HDR;
  }
  // The runtime takes the number after the first blank of the last status
  // line it read (still in msgbuf) for the status, of any length, cut to 16
  // bits: "HTTP/1.1 65736" would be a 200, and a status of four digits reads
  // the body as a reply too.
  const StatusLine::Kind line = result != SOAP_EOF ? ReadStatusLine(engine->msgbuf).kind : StatusLine::Kind::kStatus;
  if (line == StatusLine::Kind::kControl) {
    frame.head_ = HeadFault::kControl;
    return engine->error = SOAP_HDR;
  }
  if (line != StatusLine::Kind::kStatus) {
    frame.head_ = frame.interim_.Count() ? HeadFault::kAfterInterim : HeadFault::kStatusLine;
    return engine->error = SOAP_HTTP_ERROR;
  }
  // A header line longer than the runtime's header buffer (the runtime
  // then gives the status as its error).
  if (result == SOAP_HDR) {
    frame.head_ = HeadFault::kLongLine;
    return engine->error = SOAP_HDR;
  }
  // A 204 or a 304 ends at its head, whatever its headers say (RFC 9112):
  // no byte after it is read.
  if ((result == SOAP_OK || result == engine->status) && (engine->status == 204 || engine->status == 304)) {
    frame.kind_ = Kind::kLength;
    frame.hasLength_ = frame.chunked_ = false;
    frame.length_ = frame.left_ = frame.received_ = frame.bodyBytes_ = 0;
    frame.done_ = frame.headOnly_ = true;
    engine->buflen = engine->bufidx;
    return engine->error = engine->status == 204 ? SOAP_NO_DATA : engine->status;
  }
  // A body the runtime parses comes unchunked, as a plain body.
  frame.unchunk_ = frame.chunked_ && result == SOAP_OK;
  if (frame.unchunk_) engine->imode = (engine->imode & ~SOAP_IO) | io;
  frame.BeginBody(engine);
  // The runtime sets up its stream for the body after this; what zlib
  // says of it from now on is this reply's. An allocation of zlib's that
  // fails is noted (the runtime reports it as broken data); the runtime's
  // inflation buffer, made then without a check, is made here, where a
  // failure is the call's.
  if (engine->d_stream) {
    engine->d_stream->msg = nullptr;
    engine->d_stream->zalloc = &ZlibAlloc;
    engine->d_stream->zfree = &ZlibFree;
    engine->d_stream->opaque = &frame;
    frame.zlibMessage_ = true;
  }
  if (engine->zlib_in != SOAP_ZLIB_NONE && !engine->z_buf) {
    engine->z_buf = static_cast<char *>(std::malloc(sizeof engine->buf));
    if (!engine->z_buf) {
      frame.outOfMemory_ = true;
      return engine->error = SOAP_EOM;
    }
  }
  if (engine->zlib_in == SOAP_ZLIB_DEFLATE) frame.HoldDeflateStart(engine);
  return result;
}

int HttpFrame::HeaderHook(struct soap *engine, const char *key, const char *value) {
  HttpFrame &frame = FrameOf(engine);
  if (key && value) {
    // Names are compared as the runtime compares them ('-' matches any
    // character), so a header it takes for the length is checked too.
    if (soap_tag_cmp(key, "Content-Length") == 0) {
      // The runtime allocates some bodies by this number before reading
      // them: refuse one that is no number, disagrees with an earlier one
      // or exceeds the reply limit.
      std::uint64_t length = 0;
      if (!ParseLength(value, length) || (frame.hasLength_ && length != frame.length_) ||
          (engine->recv_maxlength && length > engine->recv_maxlength)) {
        frame.lengthRefused_ = true;
        return engine->error = SOAP_LENGTH;
      }
      frame.hasLength_ = true;
      frame.length_ = length;
    } else if (soap_tag_cmp(key, "Transfer-Encoding") == 0) {
      // The codings of all Transfer-Encoding lines make one list.
      ReadCodings(value, frame.chunked_);
      if (frame.chunked_) value = "chunked";
    } else if (soap_tag_cmp(key, "Content-Encoding") == 0 &&
               (boost::beast::iequals(value, "gzip") || boost::beast::iequals(value, "x-gzip"))) {
      // x-gzip is gzip (RFC 9110). zlib reads it: the runtime sets up its
      // stream as for deflate, which the frame then sets to gzip.
      frame.gzip_ = true;
      value = "deflate";
    }
  }
  return frame.parseHeader_(engine, key, value);
}

void HttpFrame::BeginBody(struct soap *engine) {
  received_ = bodyBytes_ = inflated_ = 0;
  maxReply_ = engine->recv_maxlength;
  ended_ = false;
  done_ = short_ = chunkRefused_ = chunkMet_ = inflateRefused_ = false;
  size_t buffered = engine->buflen > engine->bufidx ? engine->buflen - engine->bufidx : 0;
  if (chunked_) {
    kind_ = Kind::kChunked;
    chunks_.Start();
    sizeDigits_ = 0;
    lastChunk_ = tooLarge_ = false;
    engine->buflen = engine->bufidx + ScanChunks(engine->buf + engine->bufidx, buffered);
  } else if (hasLength_) {
    kind_ = Kind::kLength;
    if (buffered >= length_) {
      engine->buflen = engine->bufidx + static_cast<size_t>(length_);
      received_ = bodyBytes_ = length_;
      left_ = 0;
      done_ = true;
    } else {
      received_ = bodyBytes_ = buffered;
      left_ = length_ - buffered;
    }
  } else {
    kind_ = Kind::kUntilClose;
    bodyBytes_ = buffered;
  }
}

size_t HttpFrame::ScanChunks(char *data, size_t size) {
  // What is handed on moves to the front: when unchunking the chunks' data,
  // else the chunks up to the last one's line as they came, but a size's
  // leading zeros after its first (the runtime reads a size of at most 16
  // characters).
  size_t out = 0;
  for (size_t i = 0; i < size; ++i) {
    if (chunks_.InData()) {
      const size_t take = static_cast<size_t>(std::min<std::uint64_t>(chunks_.DataLeft(), size - i));
      if (out != i) std::memmove(data + out, data + i, take);
      out += take;
      chunks_.TakeData(take);
      bodyBytes_ += take;
      i += take - 1;
      continue;
    }
    const char c = data[i];
    const bool leadingZero = c == '0' && sizeDigits_ > 0 && chunks_.Size() == 0;
    switch (chunks_.Read(c)) {
      case ChunkedBody::Byte::kSizeDigit:
        if (!unchunk_ && !leadingZero) data[out++] = c;
        ++sizeDigits_;
        break;
      case ChunkedBody::Byte::kFraming:
        if (!unchunk_ && !lastChunk_) data[out++] = c;
        sizeDigits_ = 0;
        // The runtime refuses a chunk larger than the reply may be.
        if (unchunk_ && chunks_.InData() &&
            (chunks_.Size() > SOAP_MAXHTTPCHUNK || (maxReply_ && chunks_.Size() > maxReply_))) {
          chunkRefused_ = done_ = true;
          tooLarge_ = true;
          return out;
        }
        break;
      case ChunkedBody::Byte::kLastLineEnd:
        if (!unchunk_) data[out++] = c;
        lastChunk_ = true;
        break;
      case ChunkedBody::Byte::kEnd:
        done_ = true;
        received_ += i + 1;
        return out;
      case ChunkedBody::Byte::kRefused:
        chunkRefused_ = done_ = true;
        tooLarge_ = chunks_.Refused() == ChunkedBody::Refusal::kTooLarge;
        return out;
    }
  }
  received_ += size;
  return out;
}

size_t HttpFrame::RecvRaw(struct soap *engine, char *buf, size_t size) {
  if (!deadline_.Set()) return recv_(engine, buf, size);
  // No wait for a byte may outlast the deadline.
  const int saved = engine->recv_timeout;
  bool passed = false;
  engine->recv_timeout = deadline_.Bound(saved, passed);
  const size_t n = passed ? 0 : recv_(engine, buf, size);
  engine->recv_timeout = saved;
  if (n == 0 && (passed || deadline_.Left() <= 0)) deadline_.Ended(CallDeadline::Wait::kReply);
  return n;
}

size_t HttpFrame::RecvHook(struct soap *engine, char *buf, size_t size) {
  HttpFrame &frame = FrameOf(engine);
  if (frame.kind_ == Kind::kHead) {
    const size_t n = frame.ReceiveHead(engine, buf, size);
    if (frame.headFields_) frame.headFields_->Take(buf, n);
    return n;
  }
  if (frame.deflate_ == DeflateStart::kSecond && size < 2) frame.deflate_ = DeflateStart::kSeen;
  // Room at the front for a first byte of a deflate body to come again.
  const size_t spare = frame.deflate_ == DeflateStart::kSecond ? 1 : 0;
  size_t n = frame.TakeBody(engine, buf + spare, size - spare);
  if (n > 0 && frame.deflate_ != DeflateStart::kSeen) n = frame.SeeDeflateStart(engine, buf, n);
  if (n == 0 && (engine->mode & SOAP_ENC_ZLIB)) frame.endWhileInflating_ = true;
  return n;
}

size_t HttpFrame::TakeBody(struct soap *engine, char *buf, size_t size) {
  if (heldAt_ >= heldSize_) return Receive(engine, buf, size);
  const size_t n = std::min(size, heldSize_ - heldAt_);
  std::memcpy(buf, held_.get() + heldAt_, n);
  heldAt_ += n;
  return n;
}

void HttpFrame::NextMember(struct soap *engine) {
  memberEnded_ = false;
  z_stream *stream = engine->d_stream;
  if (!stream || !(engine->mode & SOAP_ENC_ZLIB) || !engine->z_buf) return;
  // The runtime's compressed bytes are in z_buf, and are read from there
  // again after the body.
  if (stream->avail_in == 0) {
    const size_t n = TakeBody(engine, engine->z_buf, sizeof engine->buf);
    if (n == 0) {  // the body ended with the member
      endedAtMember_ = true;
      return;
    }
    stream->next_in = reinterpret_cast<Bytef *>(engine->z_buf);
    stream->avail_in = static_cast<uInt>(n);
    engine->z_buflen = n;
  }
  inflateReset(stream);
  // The runtime takes a stream whose output pointer is null for one that
  // ended, and kept the member's end as the end of its input.
  stream->next_out = reinterpret_cast<Bytef *>(engine->buf);
  engine->recverror = SOAP_OK;
}

size_t HttpFrame::ReceiveHead(struct soap *engine, char *buf, size_t size) {
  const size_t n = ReceiveHeadBytes(engine, buf, size);
  if (head_ == HeadFault::kNone && !headLines_.Read(buf, n)) {
    head_ = HeadFault::kControl;
    return 0;
  }
  return n;
}

size_t HttpFrame::ReceiveHeadBytes(struct soap *engine, char *buf, size_t size) {
  if (head_ != HeadFault::kNone) return 0;
  size_t ready = 0;    // bytes at the front to hand on
  size_t pending = 0;  // the start of a status line after them, not told yet
  if (carried_ > 0) {
    pending = std::min(carried_, size);
    std::memcpy(buf, carry_, pending);
    carried_ -= pending;
    std::memmove(carry_, carry_ + pending, carried_);
  }
  for (;;) {
    const size_t have = ready + pending;
    if (have == size) {
      // What is told goes on; the line's start waits for the next receive.
      if (ready > 0 && carried_ == 0 && pending <= sizeof carry_) {
        std::memcpy(carry_, buf + ready, pending);
        carried_ = pending;
        return ready;
      }
      interim_.GiveUp();  // a buffer too small to tell a status line
      return have;
    }
    const size_t n = RecvRaw(engine, buf + have, size - have);
    headBytes_ += n;
    if (n == 0) {
      if (headBytes_ > 0) headCut_ = true;
      return have;
    }
    if (interim_.Final()) return have + n;
    ready += interim_.Scan(buf + ready, pending + n);
    switch (interim_.Refused()) {
      case InterimResponses::Refusal::kNone:
        break;
      case InterimResponses::Refusal::kTooMany:
        head_ = HeadFault::kInterim;
        return 0;
      case InterimResponses::Refusal::kLongFirstLine:
        head_ = HeadFault::kLongFirstLine;
        return 0;
      case InterimResponses::Refusal::kLongLine:
        head_ = HeadFault::kLongLine;
        return 0;
      case InterimResponses::Refusal::kStatusLine:
        head_ = HeadFault::kStatusLine;
        return 0;
      case InterimResponses::Refusal::kNoStatusLine:
        head_ = HeadFault::kAfterInterim;
        return 0;
      case InterimResponses::Refusal::kControl:
        head_ = HeadFault::kControl;
        return 0;
    }
    pending = interim_.Pending();
    if (pending == 0 && ready > 0) return ready;
  }
}

size_t HttpFrame::Receive(struct soap *engine, char *buf, size_t size) {
  switch (kind_) {
    case Kind::kHead:
      return ReceiveHead(engine, buf, size);
    case Kind::kUntilClose: {
      size_t n = RecvRaw(engine, buf, size);
      bodyBytes_ += n;
      ended_ = n == 0;
      return n;
    }
    case Kind::kLength: {
      if (left_ == 0) return 0;
      size_t n = RecvRaw(engine, buf, static_cast<size_t>(std::min<std::uint64_t>(size, left_)));
      if (n == 0) {
        short_ = true;
        return 0;
      }
      left_ -= n;
      received_ += n;
      bodyBytes_ += n;
      done_ = left_ == 0;
      return n;
    }
    case Kind::kChunked:
      // A read of framing alone gives nothing yet: the runtime takes no
      // bytes for the end of the body.
      while (!done_) {
        size_t n = RecvRaw(engine, buf, size);
        if (n == 0) {
          short_ = true;
          return 0;
        }
        n = ScanChunks(buf, n);
        if (n > 0) return n;
      }
      // The reader has come to the byte the framing refused.
      if (chunkRefused_) chunkMet_ = true;
      return 0;
  }
  return 0;
}

void HttpFrame::HoldDeflateStart(struct soap *engine) {
  deflate_ = DeflateStart::kFirst;
  const size_t buffered = engine->buflen > engine->bufidx ? engine->buflen - engine->bufidx : 0;
  if (buffered == 0) return;
  if (!held_) held_.reset(new (std::nothrow) char[sizeof engine->buf]);
  if (!held_) {  // then read as the runtime reads it; gzip cannot be
    deflate_ = DeflateStart::kSeen;
    if (gzip_) outOfMemory_ = true;
    return;
  }
  std::memcpy(held_.get(), engine->buf + engine->bufidx, buffered);
  heldAt_ = 0;
  heldSize_ = buffered;
  engine->buflen = engine->bufidx;
}

size_t HttpFrame::SeeDeflateStart(struct soap *engine, char *buf, size_t size) {
  z_stream *stream = engine->d_stream;
  const unsigned char *data = reinterpret_cast<unsigned char *>(buf);
  // Only a stream the runtime has not fed yet can be set to raw data.
  if (!stream || !(engine->mode & SOAP_ENC_ZLIB) || stream->total_in > (deflate_ == DeflateStart::kSecond ? 1u : 0u)) {
    if (deflate_ == DeflateStart::kSecond) std::memmove(buf, buf + 1, size);
    deflate_ = DeflateStart::kSeen;
    return size;
  }
  if (gzip_) {
    deflate_ = DeflateStart::kSeen;
    SetGzip(stream);
    return size;
  }
  if (deflate_ == DeflateStart::kFirst) {
    if (size == 1) {
      deflateFirst_ = data[0];
      deflate_ = DeflateStart::kSecond;
      return size;
    }
    deflate_ = DeflateStart::kSeen;
    if (!IsZlibHead(data[0], data[1])) SetRawDeflate(stream);
    return size;
  }
  // The bytes came at buf + 1; the first byte was inflated before them
  // (if not, the stream still holds it).
  deflate_ = DeflateStart::kSeen;
  const bool taken = stream->total_in > 0;
  if (!IsZlibHead(deflateFirst_, data[1]) && SetRawDeflate(stream) && taken) {
    buf[0] = static_cast<char>(deflateFirst_);
    return size + 1;
  }
  std::memmove(buf, buf + 1, size);
  return size;
}

void *HttpFrame::ZlibAlloc(void *opaque, unsigned items, unsigned size) {
  void *memory = std::calloc(items, size);
  if (!memory) static_cast<HttpFrame *>(opaque)->outOfMemory_ = true;
  return memory;
}

void HttpFrame::ZlibFree(void *, void *address) { std::free(address); }

const char *HttpFrame::ZlibMessage(struct soap *engine) const {
  return zlibMessage_ && engine->d_stream ? engine->d_stream->msg : nullptr;
}

bool HttpFrame::CompressionBroken(struct soap *engine) const {
  return engine->error == SOAP_ZLIB_ERROR || endWhileInflating_ || ZlibMessage(engine);
}

bool HttpFrame::BodyEmpty(struct soap *engine) {
  char first[512];
  while (bodyBytes_ == 0 && !done_ && !short_ && !ended_ && Receive(engine, first, sizeof first) > 0) {
  }
  return bodyBytes_ == 0 && !short_;
}

// Called for every piece of the decoded reply. Data the runtime gathers in
// blocks (a MIME part) may not outgrow maxlength by more than the block it
// fills (the proxy holds each part to maxlength exactly once it is whole);
// the values it reads into its look-aside buffer are held by the proxy's
// ValueRoom.
int HttpFrame::DecodedHook(struct soap *engine, const char *buf, size_t size) {
  HttpFrame &frame = FrameOf(engine);
  // Parsing work counts against the deadline too, wherever the bytes come
  // from.
  if (frame.deadline_.Set() && frame.deadline_.Left() <= 0) {
    frame.deadline_.Ended(CallDeadline::Wait::kReply);
    return SOAP_EOF;
  }
  const size_t value = engine->blist ? engine->blist->size : 0;
  if (engine->maxlength > 0 && value > static_cast<size_t>(engine->maxlength) + SOAP_TMPLEN) {
    frame.valueTooLong_ = true;
    return SOAP_LENGTH;
  }
  if (engine->mode & SOAP_ENC_ZLIB) {
    // The runtime's stream ended: a gzip member ended.
    if (frame.gzip_ && engine->d_stream && !engine->d_stream->next_out) frame.memberEnded_ = true;
    frame.inflated_ += size;
    if (frame.inflated_ > kFreeInflate && (frame.inflated_ - kFreeInflate) / kMaxInflateRatio > frame.bodyBytes_) {
      frame.inflateRefused_ = true;
      return SOAP_LENGTH;
    }
  }
  return frame.decoded_ ? frame.decoded_(engine, buf, size) : SOAP_OK;
}

bool HttpFrame::ReadWhole() const {
  if (head_ != HeadFault::kNone || headCut_ || headOnly_ || short_ || LengthRefused() || chunkRefused_ ||
      inflateRefused_ || valueTooLong_ || heldAt_ < heldSize_ || carried_ > 0)
    return false;
  switch (kind_) {
    case Kind::kHead:
      return false;
    case Kind::kUntilClose:
      return ended_;
    case Kind::kLength:
    case Kind::kChunked:
      return done_;
  }
  return false;
}

int HttpFrame::Finish(struct soap *engine) {
  if (kind_ == Kind::kLength || kind_ == Kind::kChunked) {
    char rest[4096];
    while (!short_ && Receive(engine, rest, sizeof rest) > 0) {
    }
  }
  if (LengthRefused()) return ReportLengthRefused(engine);
  return short_ ? ReportShort(engine) : SOAP_OK;
}

int HttpFrame::ReportLengthRefused(struct soap *engine) {
  if (chunkRefused_ && !tooLarge_)
    return ServerFault(engine, ChunkRefusal(chunks_.Refused()), SOAP_LENGTH);
  if (chunkRefused_)
    std::snprintf(text_, sizeof text_, "A chunk of the reply declares more bytes than the limit of %llu",
                  static_cast<unsigned long long>(engine->recv_maxlength ? engine->recv_maxlength : SOAP_MAXHTTPCHUNK));
  else if (engine->recv_maxlength)
    std::snprintf(text_, sizeof text_,
                  "The reply's Content-Length is no number, disagrees with another or exceeds the limit of %llu bytes",
                  static_cast<unsigned long long>(engine->recv_maxlength));
  else
    std::snprintf(text_, sizeof text_, "The reply's Content-Length is no number or disagrees with another");
  return ServerFault(engine, text_, SOAP_LENGTH);
}

int HttpFrame::ReportHead(struct soap *engine) {
  // What the runtime read as an error page's body before the head was
  // refused is no detail of it.
  if (const char **detail = engine->fault ? soap_faultdetail(engine) : nullptr) *detail = nullptr;
  switch (head_) {
    case HeadFault::kNone:
    case HeadFault::kStatusLine:
      return ServerFault(engine, "The reply's first line is no HTTP status line", SOAP_HTTP_ERROR);
    case HeadFault::kLongFirstLine:
      std::snprintf(text_, sizeof text_, "The reply's first line is longer than %zu bytes", sizeof engine->msgbuf - 2);
      return ServerFault(engine, text_, SOAP_HDR);
    case HeadFault::kLongLine:
      std::snprintf(text_, sizeof text_, "A line of the reply's HTTP head is longer than %d bytes", SOAP_HDRLEN - 2);
      return ServerFault(engine, text_, SOAP_HDR);
    case HeadFault::kInterim:
      std::snprintf(text_, sizeof text_,
                    "The reply has more than %llu interim (1xx) responses or more than %llu bytes of them",
                    static_cast<unsigned long long>(InterimResponses::kMaxCount),
                    static_cast<unsigned long long>(interim_.MaxBytes()));
      return ServerFault(engine, text_, SOAP_LENGTH);
    case HeadFault::kAfterInterim:
      return ServerFault(engine, "The reply's interim (1xx) response is followed by no HTTP status line",
                         SOAP_HTTP_ERROR);
    case HeadFault::kControl:
      return ServerFault(engine, "The reply's HTTP head holds a NUL, a bare CR or another control character",
                         SOAP_HDR);
  }
  return engine->error;
}

int HttpFrame::ReportCompression(struct soap *engine) {
  const char *message = ZlibMessage(engine);
  // A gzip body shorter than its header ended inside it.
  constexpr std::uint64_t kGzipHeader = 10;
  // zlib's checks of a gzip member's trailer.
  const bool trailer = gzip_ && message &&
                       (std::strcmp(message, "incorrect data check") == 0 || std::strcmp(message, "incorrect length check") == 0);
  if (endWhileInflating_ || (gzip_ && bodyBytes_ < kGzipHeader))
    std::snprintf(text_, sizeof text_, "The reply ended inside its compressed data");
  else if (message && !trailer)
    std::snprintf(text_, sizeof text_, "The reply's compressed data is broken: %s", message);
  else if (gzip_)
    std::snprintf(text_, sizeof text_, "The reply's gzip trailer is missing or does not match its data");
  else
    std::snprintf(text_, sizeof text_, "The reply's compressed data cannot be inflated");
  return ServerFault(engine, text_, SOAP_ZLIB_ERROR);
}

int HttpFrame::ReportHeadOnly(struct soap *engine) {
  if (engine->status == 204) return ServerFault(engine, "The HTTP 204 reply has no body", SOAP_NO_DATA);
  return ServerFault(engine, "HTTP Error", engine->status);
}

int HttpFrame::ReportInflate(struct soap *engine) {
  std::snprintf(text_, sizeof text_,
                "The reply's body inflates to more than %llu bytes and %llu times its compressed size",
                static_cast<unsigned long long>(kFreeInflate), static_cast<unsigned long long>(kMaxInflateRatio));
  return ServerFault(engine, text_, SOAP_LENGTH);
}

int HttpFrame::ReportShort(struct soap *engine) {
  // A body the deadline cut did not arrive in time; the server did not end it.
  if (deadline_.Reached()) return ReportDeadline(engine);
  if (kind_ == Kind::kChunked)
    std::snprintf(text_, sizeof text_, "The chunked reply ended before its last chunk");
  else
    std::snprintf(text_, sizeof text_, "The reply ended after %llu of its %llu body bytes",
                  static_cast<unsigned long long>(received_), static_cast<unsigned long long>(length_));
  return ServerFault(engine, text_, SOAP_LENGTH);
}

}  // namespace kv::wire
