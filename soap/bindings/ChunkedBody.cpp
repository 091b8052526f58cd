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

ChunkedBody::Byte ChunkedBody::Go(State next) {
  state_ = next;
  return Byte::kFraming;
}

ChunkedBody::Byte ChunkedBody::Expect(bool ok, State next, Refusal why) { return ok ? Go(next) : Refuse(why); }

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
      if (c == ';') return Go(State::kExtNameStart);
      if (c == '=' && state_ == State::kExtAfterName) return Go(State::kExtValueStart);
      if (c == '\n') return Refuse(Refusal::kLineEnd);
      return Expect(c == '\r', State::kLineFeed, Refusal::kExtension);
    case State::kExtNameStart:
      if (IsBlank(c)) return Byte::kFraming;
      return Expect(IsToken(c), State::kExtName, Refusal::kExtension);
    case State::kExtName:
    case State::kExtToken:
      if (IsToken(c)) return Byte::kFraming;
      state_ = state_ == State::kExtName ? State::kExtAfterName : State::kExtSpace;
      return Read(c);
    case State::kExtValueStart:
      if (IsBlank(c)) return Byte::kFraming;
      if (c == '"') return Go(State::kExtQuoted);
      return Expect(IsToken(c), State::kExtToken, Refusal::kExtension);
    case State::kExtQuoted:
      if (c == '"') return Go(State::kExtSpace);
      if (c == '\\') return Go(State::kExtPair);
      return Expect(IsQdText(c), State::kExtQuoted, Refusal::kExtension);
    case State::kExtPair:
      return Expect(IsPairByte(c), State::kExtQuoted, Refusal::kExtension);
    case State::kLineFeed:
      if (c != '\n') return Refuse(Refusal::kLineEnd);
      if (size_ == 0) {
        state_ = State::kFieldStart;
        return Byte::kLastLineEnd;
      }
      left_ = size_;
      return Go(State::kData);
    case State::kData:
      return Byte::kFraming;  // the caller takes the data
    case State::kDataCr:
      return Expect(c == '\r', State::kDataLf, Refusal::kDataEnd);
    case State::kDataLf:
      size_ = 0;
      return Expect(c == '\n', State::kSize, Refusal::kDataEnd);
    case State::kFieldStart:
      if (c == '\r') return Go(State::kEndLf);
      return Expect(IsToken(c), State::kFieldName, Refusal::kTrailer);
    case State::kFieldName:
      if (IsToken(c)) return Byte::kFraming;
      return Expect(c == ':', State::kFieldValue, Refusal::kTrailer);
    case State::kFieldValue:
      if (IsFieldByte(c)) return Byte::kFraming;
      return Expect(c == '\r', State::kFieldLf, Refusal::kTrailer);
    case State::kFieldLf:
      return Expect(c == '\n', State::kFieldStart, Refusal::kTrailer);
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
