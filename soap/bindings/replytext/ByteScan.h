// ByteScan: finds the next byte a state of the reply check must look at,
// sixteen bytes at a time (SSE2), so that runs of ordinary bytes are
// skipped, not decoded. Each finder stops at a set of byte classes
// (ByteClass.h; in a comment at '-' alone of its class); tests hold every
// finder to the table for all 256 bytes.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "ByteClass.h"

namespace kv::wire::xml::scan {

/// The first byte in [p, end) that is one of `Cs`, a control byte (below
/// 0x20: blanks other than the space, '\r' and the bytes XML forbids) or a
/// byte from 0x80 on; `end` when there is none.
template <char... Cs>
inline const char *Find(const char *p, const char *end) {
  while (end - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    // Signed, the bytes from 0x80 on are below 0x20 too.
    __m128i hit = _mm_cmplt_epi8(x, _mm_set1_epi8(0x20));
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8(Cs)))), ...);
    if (const int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
  for (; p < end; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x20 || b >= 0x80 || ((*p == Cs) || ...)) return p;
  }
  return end;
}

/// Where text stops: markup, a reference, "/>" and "]]>" to look at.
inline const char *FindInText(const char *p, const char *end) { return Find<'<', '&', '/', ']'>(p, end); }

/// Where an attribute's value stops: either quote, markup, a reference, "/>".
inline const char *FindInValue(const char *p, const char *end) { return Find<'"', '\'', '<', '&', '/'>(p, end); }

/// Where a comment may end.
inline const char *FindInComment(const char *p, const char *end) { return Find<'-'>(p, end); }

/// Where a CDATA section may end, and "/>".
inline const char *FindInCdata(const char *p, const char *end) { return Find<']', '/'>(p, end); }

/// Where a processing instruction may end, and '<' or '>' after a '?'.
inline const char *FindInInstruction(const char *p, const char *end) { return Find<'?', '<', '>'>(p, end); }

/// One bit for each of the 16 bytes at p that goes on an ASCII name
/// (ByteClass kNameStart or kName): a letter, a digit, '_', '-' or '.'.
inline unsigned NameBytes16(const char *p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  const __m128i letter = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));  // 0 to 25
  __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(25)), letter);
  const __m128i digit = _mm_sub_epi8(x, _mm_set1_epi8('-'));  // '-', '.', '/' and the digits become 0 to 12
  hit = _mm_or_si128(hit, _mm_andnot_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('/')),
                                           _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(12)), digit)));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, _mm_set1_epi8('_')));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}

/// The first byte from p on that goes on no ASCII name; `end` when there
/// is none.
inline const char *NameEnd(const char *p, const char *end) {
  while (end - p >= 16) {
    if (const unsigned stop = ~NameBytes16(p) & 0xFFFF) return p + __builtin_ctz(stop);
    p += 16;
  }
  for (; p < end; ++p)
    if (!IsNameByte(ClassAt(p))) return p;
  return end;
}

/// Whether the first `size` (at most 16) of the 16 bytes at a and at b are
/// the same.
inline bool SameStart16(const char *a, const char *b, size_t size) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
  const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
  const unsigned wanted = size >= 16 ? 0xFFFFu : (1u << size) - 1;
  return (same & wanted) == wanted;
}

}  // namespace kv::wire::xml::scan
