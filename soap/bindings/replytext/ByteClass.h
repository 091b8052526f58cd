// ByteClass: what each byte is to the reply check's grammar. One table,
// made at compile time from XmlChars; the bulk scanners (ByteScan.h) stop
// at the classes each state names.
#pragma once

#include <cstdint>

#include "XmlChars.h"

namespace kv::wire::xml {

enum class ByteClass : uint8_t {
  kNameStart,  // an ASCII letter or '_'
  kName,       // a digit, '-' or '.': goes on a name, begins none
  kColon,
  kBlank,      // space, tab, line feed
  kReturn,     // '\r', a line end to repair
  kControl,    // another byte below 0x20: no character XML allows
  kLt,
  kGt,
  kAmp,
  kQuote,      // '"' or '\''
  kSlash,
  kEquals,
  kBang,
  kQuestion,
  kBracket,    // ']'
  kHigh,       // from 0x80 on: a multi-byte character's, or ISO-8859-1
  kOther,      // any other ASCII character
};

constexpr ByteClass ClassOf(unsigned b) {
  if (b >= 0x80) return ByteClass::kHigh;
  if (IsNameStart(b)) return ByteClass::kNameStart;
  if (IsNameChar(b)) return ByteClass::kName;
  if (b == '\r') return ByteClass::kReturn;
  if (IsSpace(b)) return ByteClass::kBlank;
  if (b < 0x20) return ByteClass::kControl;
  switch (b) {
    case ':': return ByteClass::kColon;
    case '<': return ByteClass::kLt;
    case '>': return ByteClass::kGt;
    case '&': return ByteClass::kAmp;
    case '"':
    case '\'': return ByteClass::kQuote;
    case '/': return ByteClass::kSlash;
    case '=': return ByteClass::kEquals;
    case '!': return ByteClass::kBang;
    case '?': return ByteClass::kQuestion;
    case ']': return ByteClass::kBracket;
    default: return ByteClass::kOther;
  }
}

struct ByteClasses {
  ByteClass of[256];
  constexpr ByteClasses() : of() {
    for (unsigned b = 0; b < 256; ++b) of[b] = ClassOf(b);
  }
};
inline constexpr ByteClasses kByteClasses;

/// The class of the byte at `at`.
inline ByteClass ClassAt(const char *at) { return kByteClasses.of[static_cast<unsigned char>(*at)]; }

/// Whether the byte goes on an ASCII name (NameStart or Name).
constexpr bool IsNameByte(ByteClass c) { return c == ByteClass::kNameStart || c == ByteClass::kName; }

/// Blanks and '\r' (which is repaired into a line feed first).
constexpr bool IsBlankOrReturn(ByteClass c) { return c == ByteClass::kBlank || c == ByteClass::kReturn; }

}  // namespace kv::wire::xml
