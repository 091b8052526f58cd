#include "ChunkedBody.h"

#include <boost/beast/http/detail/rfc7230.hpp>

#include <climits>

namespace kv::wire {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsToken(char c) { return boost::beast::http::detail::is_token_char(c); }

// A byte of a quoted string other than '"' and '\': qdtext.
bool IsQdText(char c) { return boost::beast::http::detail::is_qdchar(c); }

// A byte a quoted pair may escape.
bool IsPairByte(char c) { return boost::beast::http::detail::is_qpchar(c); }

// A byte of a field's value: a blank, a visible character, or a byte from
// 0x80 on.
bool IsFieldByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return IsBlank(c) || (u > 0x20 && u != 0x7F);
}

}  // namespace

void ChunkedBody::Start() { *this = ChunkedBody(); }

ChunkedBody::Byte ChunkedBody::Refuse(Refusal why) {
  state_ = State::kRefused;
  refusal_ = why;
  return Byte::kRefused;
}

void ChunkedBody::TakeData(std::uint64_t n) {
  left_ -= n;
  if (left_ == 0) state_ = State::kDataCr;
}

ChunkedBody::Byte ChunkedBody::Read(char c) {
  switch (state_) {
    case State::kSize:
    case State::kSizeMore: {
      const int digit = HexValue(c);
      if (digit >= 0) {
        if (size_ > (UINT64_MAX >> 4)) return Refuse(Refusal::kTooLarge);
        size_ = size_ * 16 + static_cast<unsigned>(digit);
        state_ = State::kSizeMore;
        return Byte::kSizeDigit;
      }
      if (state_ == State::kSize) return Refuse(Refusal::kSize);
      state_ = State::kExtSpace;
      [[fallthrough]];
    }
    case State::kExtSpace:
    case State::kExtAfterName:
      if (IsBlank(c)) return Byte::kFraming;
      if (c == '\n') return Refuse(Refusal::kLineEnd);
      if (c == ';') {
        state_ = State::kExtNameStart;
        return Byte::kFraming;
      }
      if (c == '=' && state_ == State::kExtAfterName) {
        state_ = State::kExtValueStart;
        return Byte::kFraming;
      }
      if (c != '\r') return Refuse(Refusal::kExtension);
      state_ = State::kLineFeed;
      return Byte::kFraming;
    case State::kExtNameStart:
      if (IsBlank(c)) return Byte::kFraming;
      if (!IsToken(c)) return Refuse(Refusal::kExtension);
      state_ = State::kExtName;
      return Byte::kFraming;
    case State::kExtName:
      if (IsToken(c)) return Byte::kFraming;
      state_ = State::kExtAfterName;
      return Read(c);
    case State::kExtValueStart:
      if (IsBlank(c)) return Byte::kFraming;
      if (c == '"') {
        state_ = State::kExtQuoted;
        return Byte::kFraming;
      }
      if (!IsToken(c)) return Refuse(Refusal::kExtension);
      state_ = State::kExtToken;
      return Byte::kFraming;
    case State::kExtToken:
      if (IsToken(c)) return Byte::kFraming;
      state_ = State::kExtSpace;
      return Read(c);
    case State::kExtQuoted:
      if (c == '"')
        state_ = State::kExtSpace;
      else if (c == '\\')
        state_ = State::kExtPair;
      else if (!IsQdText(c))
        return Refuse(Refusal::kExtension);
      return Byte::kFraming;
    case State::kExtPair:
      if (!IsPairByte(c)) return Refuse(Refusal::kExtension);
      state_ = State::kExtQuoted;
      return Byte::kFraming;
    case State::kLineFeed:
      if (c != '\n') return Refuse(Refusal::kLineEnd);
      if (size_ == 0) {
        state_ = State::kFieldStart;
        return Byte::kLastLineEnd;
      }
      left_ = size_;
      state_ = State::kData;
      return Byte::kFraming;
    case State::kData:
      return Byte::kFraming;  // the caller takes the data
    case State::kDataCr:
      if (c != '\r') return Refuse(Refusal::kDataEnd);
      state_ = State::kDataLf;
      return Byte::kFraming;
    case State::kDataLf:
      if (c != '\n') return Refuse(Refusal::kDataEnd);
      size_ = 0;
      state_ = State::kSize;
      return Byte::kFraming;
    case State::kFieldStart:
      if (c == '\r') {
        state_ = State::kEndLf;
        return Byte::kFraming;
      }
      if (!IsToken(c)) return Refuse(Refusal::kTrailer);
      state_ = State::kFieldName;
      return Byte::kFraming;
    case State::kFieldName:
      if (IsToken(c)) return Byte::kFraming;
      if (c != ':') return Refuse(Refusal::kTrailer);
      state_ = State::kFieldValue;
      return Byte::kFraming;
    case State::kFieldValue:
      if (IsFieldByte(c)) return Byte::kFraming;
      if (c != '\r') return Refuse(Refusal::kTrailer);
      state_ = State::kFieldLf;
      return Byte::kFraming;
    case State::kFieldLf:
      if (c != '\n') return Refuse(Refusal::kTrailer);
      state_ = State::kFieldStart;
      return Byte::kFraming;
    case State::kEndLf:
      if (c != '\n') return Refuse(Refusal::kTrailer);
      state_ = State::kEnd;
      return Byte::kEnd;
    case State::kEnd:
    case State::kRefused:
      break;
  }
  return Byte::kRefused;
}

}  // namespace kv::wire
