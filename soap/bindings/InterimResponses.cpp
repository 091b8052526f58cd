#include "InterimResponses.h"

#include <algorithm>
#include <cstring>

#include "stdsoap2.h"

namespace kv::wire {
namespace {

// The runtime skips control characters and blanks before a status line.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/" digit "." digit, a blank, a status of three digits and the
// line's end or a blank: the bytes that tell a status line's kind.
constexpr std::size_t kStatusStart = 13;

// The longest lines the runtime reads, counted to their line feed: the
// status line in its message buffer, the others in its header buffer.
constexpr std::size_t kMaxFirstLine = sizeof(soap::msgbuf) - 1;
constexpr std::size_t kMaxLine = SOAP_HDRLEN - 1;

}  // namespace

void InterimResponses::Start(std::uint64_t maxReply) {
  state_ = State::kBetween;
  refused_ = Refusal::kNone;
  maxBytes_ = maxReply ? std::min<std::uint64_t>(maxReply, kMaxBytes) : kMaxBytes;
  count_ = bytes_ = 0;
  pending_ = 0;
}

InterimResponses::Line InterimResponses::Classify(const char *line, std::size_t size) {
  static const char kPattern[] = "HTTP/d.d 1dd";  // 'd': a digit
  const std::size_t have = std::min(size, kStatusStart);
  for (std::size_t i = 0; i < have; ++i) {
    const char c = line[i];
    const bool fits = i == kStatusStart - 1 ? c == ' ' || c == '\r' || c == '\n'
                      : kPattern[i] == 'd'  ? IsDigit(c)
                                            : c == kPattern[i];
    if (!fits) return i < 5 ? Line::kNoStatus : Line::kFinal;
  }
  if (have < kStatusStart) return Line::kUnknown;
  return std::memcmp(line + 9, "101", 3) == 0 ? Line::kFinal : Line::kInterim;
}

std::size_t InterimResponses::SkipHead(const char *data, std::size_t at, std::size_t size) {
  while (at < size) {
    const void *end = std::memchr(data + at, '\n', size - at);
    const std::size_t stop = end ? static_cast<std::size_t>(static_cast<const char *>(end) - data) : size;
    if (lineBytes_ == 0 && stop > at) lineCr_ = data[at] == '\r';
    lineBytes_ += stop - at;
    bytes_ += stop - at + (end ? 1 : 0);
    if (lineBytes_ > (line_ == 0 ? kMaxFirstLine : kMaxLine)) {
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
      if (IsBlank(data[at])) {
        data[out++] = data[at++];
        continue;
      }
      const Line line = Classify(data + at, size - at);
      if (line == Line::kUnknown) {
        pending_ = size - at;
        if (out != at) std::memmove(data + out, data + at, pending_);
        return out;
      }
      if (line == Line::kNoStatus && count_ > 0) {
        refused_ = Refusal::kNoStatusLine;
        break;
      }
      if (line == Line::kInterim) {
        if (++count_ > kMaxCount) {
          refused_ = Refusal::kTooMany;
          break;
        }
        state_ = State::kInterim;
        line_ = lineBytes_ = 0;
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
