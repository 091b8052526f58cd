#include "InterimResponses.h"

#include <algorithm>
#include <cstring>

#include "HeadLines.h"
#include "StatusLine.h"
#include "stdsoap2.h"

namespace kv::wire {
namespace {

// The longest lines read, without their line end: those the runtime reads
// with a CR LF, the status line in its message buffer, the others in its
// header buffer.
constexpr std::size_t kMaxFirstLine = sizeof(soap::msgbuf) - 2;
constexpr std::size_t kMaxLine = SOAP_HDRLEN - 2;

}  // namespace

void InterimResponses::Start(std::uint64_t maxReply) {
  state_ = State::kBetween;
  refused_ = Refusal::kNone;
  maxBytes_ = maxReply ? std::min<std::uint64_t>(maxReply, kMaxBytes) : kMaxBytes;
  count_ = bytes_ = 0;
  pending_ = 0;
}

InterimResponses::Line InterimResponses::Classify(const char *line, std::size_t size) {
  const StatusLine status = ReadStatusLine(line, size);
  switch (status.kind) {
    case StatusLine::Kind::kPartial:
      return Line::kUnknown;
    case StatusLine::Kind::kNone:
      return Line::kNoStatus;
    case StatusLine::Kind::kControl:
      return Line::kControl;
    case StatusLine::Kind::kStatus:
      break;
  }
  return status.Interim() ? Line::kInterim : Line::kFinal;
}

std::size_t InterimResponses::SkipHead(const char *data, std::size_t at, std::size_t size) {
  while (at < size) {
    const void *end = std::memchr(data + at, '\n', size - at);
    const std::size_t stop = end ? static_cast<std::size_t>(static_cast<const char *>(end) - data) : size;
    if (lineBytes_ == 0 && stop > at) lineCr_ = data[at] == '\r';
    if (stop > at) lastCr_ = data[stop - 1] == '\r';
    lineBytes_ += stop - at;
    bytes_ += stop - at + (end ? 1 : 0);
    // A line longer than its bound, a CR before its line feed not counted.
    const std::size_t bound = line_ == 0 ? kMaxFirstLine : kMaxLine;
    if (lineBytes_ > bound + 1 || (end && lineBytes_ - (lastCr_ ? 1 : 0) > bound)) {
      refused_ = line_ == 0 ? Refusal::kLongFirstLine : Refusal::kLongLine;
      return size;
    }
    if (bytes_ > maxBytes_) {
      refused_ = Refusal::kTooMany;
      return size;
    }
    if (!end) return size;
    at = stop + 1;
    // An empty line (a CR before its line feed allowed) ends the head.
    const bool empty = lineBytes_ == 0 || (lineBytes_ == 1 && lineCr_);
    lineBytes_ = 0;
    lastCr_ = false;
    if (empty && line_ > 0) {
      state_ = State::kBetween;
      return at;
    }
    ++line_;
  }
  return at;
}

std::size_t InterimResponses::Scan(char *data, std::size_t size) {
  std::size_t out = 0;
  std::size_t at = 0;
  pending_ = 0;
  while (at < size && refused_ == Refusal::kNone) {
    if (state_ == State::kInterim) {
      at = SkipHead(data, at, size);
      continue;
    }
    if (state_ == State::kBetween) {
      if (IsBlankBeforeStatus(static_cast<unsigned char>(data[at]))) {
        data[out++] = data[at++];
        continue;
      }
      const Line line = Classify(data + at, size - at);
      if (line == Line::kUnknown) {
        pending_ = size - at;
        if (out != at) std::memmove(data + out, data + at, pending_);
        return out;
      }
      // A line that is no status line is refused, first or after an
      // interim response: the runtime may skip it as a 100.
      if (line == Line::kNoStatus) {
        refused_ = count_ > 0 ? Refusal::kNoStatusLine : Refusal::kStatusLine;
        break;
      }
      if (line == Line::kControl) {
        refused_ = Refusal::kControl;
        break;
      }
      if (line == Line::kInterim) {
        if (++count_ > kMaxCount) {
          refused_ = Refusal::kTooMany;
          break;
        }
        state_ = State::kInterim;
        line_ = lineBytes_ = 0;
        lastCr_ = false;
        continue;
      }
      state_ = State::kFinal;
    }
    if (out != at) std::memmove(data + out, data + at, size - at);
    return out + (size - at);
  }
  return refused_ == Refusal::kNone ? out : 0;
}

}  // namespace kv::wire
