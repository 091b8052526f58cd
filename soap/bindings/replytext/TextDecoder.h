// TextDecoder: reads the character that a byte from 0x80 on begins, in
// the encoding of the reply's text, and says how it is handed on (the
// output is UTF-8 throughout). It keeps no state: a sequence that the
// bytes at hand end inside is "partial", and its reader waits for more.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TextEncoding.h"

namespace kv::wire::xml {

struct Decoded {
  enum class Kind : uint8_t {
    kChar,       // a character, handed on as it came (valid UTF-8)
    kRepaired,   // handed on as `out`: U+FFFD for an invalid UTF-8 sequence
                 // (one per maximal invalid subsequence), or the UTF-8 of
                 // an ISO-8859-1 byte
    kPartial,    // the start of a sequence that goes on past the bytes at hand
    kForbidden,  // a character XML does not allow (U+FFFE, U+FFFF)
    kNotAscii,   // a byte from 0x80 on in US-ASCII text
  };
  Kind kind;
  uint8_t size = 0;     // input bytes taken
  uint8_t outSize = 0;  // bytes of `out`, for kRepaired
  char out[4] = {};
  uint32_t cp = 0;      // the character read
};

/// The character whose first byte, from 0x80 on, is at p (before `end`).
Decoded DecodeHigh(TextEncoding encoding, const char *p, const char *end);

/// What may follow a UTF-8 lead byte: how many bytes (0: it leads no
/// sequence), and the range of the first of them; the others are 0x80 to
/// 0xBF. The one rule of UTF-8 for the fast path and the decoder alike.
struct Utf8Lead {
  uint8_t need, low, high;
};
constexpr Utf8Lead LeadOf(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {1, 0x80, 0xBF};
  if (c >= 0xE0 && c <= 0xEF) return {2, static_cast<uint8_t>(c == 0xE0 ? 0xA0 : 0x80), static_cast<uint8_t>(c == 0xED ? 0x9F : 0xBF)};
  if (c >= 0xF0 && c <= 0xF4) return {3, static_cast<uint8_t>(c == 0xF0 ? 0x90 : 0x80), static_cast<uint8_t>(c == 0xF4 ? 0x8F : 0xBF)};
  return {0, 0, 0};
}

/// The length of the valid UTF-8 sequence of a character XML allows at s
/// (`left` bytes at hand), or 0.
inline size_t ValidSequence(const unsigned char *s, size_t left) {
  const Utf8Lead lead = LeadOf(s[0]);
  if (!lead.need || left <= lead.need || s[1] < lead.low || s[1] > lead.high) return 0;
  for (size_t i = 2; i <= lead.need; ++i)
    if ((s[i] & 0xC0) != 0x80) return 0;
  if (s[0] == 0xEF && s[1] == 0xBF && s[2] >= 0xBE) return 0;  // U+FFFE, U+FFFF
  return lead.need + 1u;
}

/// The end of the run of valid UTF-8 sequences of characters XML allows
/// that starts at p; p when none starts there.
inline const char *SkipValidUtf8(const char *p, const char *end) {
  while (p < end && static_cast<unsigned char>(*p) >= 0x80) {
    const size_t size = ValidSequence(reinterpret_cast<const unsigned char *>(p), static_cast<size_t>(end - p));
    if (!size) break;
    p += size;
  }
  return p;
}

/// Writes the UTF-8 bytes of `cp` to `out`; returns how many (1 to 4).
size_t EncodeUtf8(uint32_t cp, char *out);

}  // namespace kv::wire::xml
