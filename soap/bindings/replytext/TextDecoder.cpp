/*
 * Reads one character that starts at a byte from 0x80 on and says how it is handed on as UTF-8.
 * UTF-8 input is checked against the LeadOf ranges, an ISO-8859-1 byte is re-encoded, and a
 * US-ASCII byte is refused. Nothing is kept between calls: a UTF-8 sequence cut off by the end of
 * the bytes at hand comes back kPartial, and the caller tries again with more bytes.
 */
#include "TextDecoder.h"

#include <cstring>

#include "XmlChars.h"

namespace kv::wire::xml {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Both sizes fit uint8_t: `size` is at most 4, and `outSize` is at most 4, the room in `out`.
Decoded Repaired(size_t size, uint32_t cp, const char *out, size_t outSize) {
  Decoded d{Decoded::Kind::kRepaired};
  d.size = static_cast<uint8_t>(size);
  d.cp = cp;
  d.outSize = static_cast<uint8_t>(outSize);
  std::memcpy(d.out, out, outSize);
  return d;
}

// E2 82 41 takes two bytes, because 41 breaks the run and is left to start the next read. With
// only E2 82 at hand, the loop reaches `left` first and returns kPartial.
Decoded Utf8(const unsigned char *s, size_t left) {
  // The bytes that may follow the lead byte; none for a byte that leads no
  // sequence.
  const Utf8Lead lead = LeadOf(s[0]);
  const size_t need = lead.need;
  size_t have = 1;
  for (; have <= need; ++have) {
    if (have == left) return Decoded{Decoded::Kind::kPartial};
    if (s[have] < (have == 1 ? lead.low : 0x80) || s[have] > (have == 1 ? lead.high : 0xBF)) break;
  }
  // A maximal invalid subsequence: the byte that broke it starts anew.
  if (have <= need || !need) return Repaired(have, 0xFFFD, kReplacement, 3);
  // Reached only when every byte after the lead was in range. E2 82 AC gives 0x2000 | 0x80 | 0x2C
  // = 0x20AC.
  uint32_t cp = need == 1   ? ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu)
                : need == 2 ? ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu)
                            : ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
  Decoded d{IsXmlChar(cp) ? Decoded::Kind::kChar : Decoded::Kind::kForbidden};
  d.size = static_cast<uint8_t>(need + 1);
  d.cp = cp;
  return d;
}

}  // namespace

Decoded DecodeHigh(TextEncoding encoding, const char *p, const char *end) {
  const auto *s = reinterpret_cast<const unsigned char *>(p);
  switch (encoding) {
    case TextEncoding::kUtf8:
      return Utf8(s, static_cast<size_t>(end - p));
    case TextEncoding::kLatin1: {
      char out[2];
      // Each byte is the code point of the same value and needs two UTF-8 bytes, so `out[2]` is
      // enough: 0xE9 becomes C3 A9.
      return Repaired(1, s[0], out, EncodeUtf8(s[0], out));
    }
    case TextEncoding::kUsAscii:
      break;
  }
  // Reached for US-ASCII: one byte is taken, and the caller decides what to do with it.
  Decoded d{Decoded::Kind::kNotAscii};
  d.size = 1;
  d.cp = s[0];
  return d;
}

size_t EncodeUtf8(uint32_t cp, char *out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | cp >> 6);
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | cp >> 12);
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | cp >> 18);
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace kv::wire::xml
