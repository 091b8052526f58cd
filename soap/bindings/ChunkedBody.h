// ChunkedBody: the grammar of a chunked body (RFC 9112, section 7.1), read
// byte by byte as it arrives, the chunks' data aside:
//
//   chunked-body = *chunk last-chunk trailer-section CRLF
//   chunk        = chunk-size [ chunk-ext ] CRLF chunk-data CRLF
//   chunk-size   = 1*HEXDIG
//   last-chunk   = 1*("0") [ chunk-ext ] CRLF
//   chunk-ext    = *( BWS ";" BWS token [ BWS "=" BWS ( token / quoted-string ) ] )
//   trailer-section = *( field-line CRLF )
//
// A field line of the trailer is a token, ':' and a value of visible
// characters, blanks and bytes from 0x80 on. Anything else is refused, at
// the byte that breaks the grammar.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::wire {

class ChunkedBody {
 public:
  enum class Refusal { kNone, kSize, kTooLarge, kExtension, kLineEnd, kDataEnd, kTrailer };
  /// What a byte of framing was.
  enum class Byte { kFraming, kSizeDigit, kLastLineEnd, kEnd, kRefused };

  /// Starts a body.
  void Start();
  /// Reads one byte of framing (not of a chunk's data). kSizeDigit: a digit
  /// of a chunk's size; kLastLineEnd: the line feed that ends the last
  /// chunk's line; kEnd: the body's last byte.
  Byte Read(char c);
  /// True while a chunk's data is due: DataLeft() bytes of it.
  bool InData() const { return state_ == State::kData; }
  std::uint64_t DataLeft() const { return left_; }
  /// `n` bytes of the chunk's data (at most DataLeft()) were taken.
  void TakeData(std::uint64_t n);
  /// The size of the chunk whose line was read last.
  std::uint64_t Size() const { return size_; }
  /// Why the body was refused.
  Refusal Refused() const { return refusal_; }
  /// True once the body's last byte was read.
  bool Ended() const { return state_ == State::kEnd; }

 private:
  enum class State {
    kSize,          // the first digit of a size
    kSizeMore,      // further digits
    kExtSpace,      // blanks before ';' or the line's CR
    kExtNameStart,  // blanks before an extension's name
    kExtName,
    kExtAfterName,  // blanks before '=', ';' or the CR
    kExtValueStart, // blanks before the value
    kExtToken,
    kExtQuoted,
    kExtPair,       // the byte after '\' in a quoted string
    kLineFeed,      // the LF after a chunk line's CR
    kData,
    kDataCr,        // the CR after the data
    kDataLf,        // its LF
    kFieldStart,    // a trailer line's first byte, or the CR of the body's end
    kFieldName,
    kFieldValue,
    kFieldLf,       // the LF after a field line's CR
    kEndLf,         // the LF of the body's end
    kEnd,
    kRefused,
  };
  Byte Refuse(Refusal why);
  // A byte of framing after which the body stands in `next`.
  Byte Go(State next);
  // Goes on in `next` when `ok`, else refuses for `why`.
  Byte Expect(bool ok, State next, Refusal why);

  State state_ = State::kSize;
  Refusal refusal_ = Refusal::kNone;
  std::uint64_t size_ = 0;
  std::uint64_t left_ = 0;
};

}  // namespace kv::wire
