// XmlChars: which characters XML 1.0 allows, and which make up names and
// blanks. The reply check and the request side both ask here.
#pragma once

#include <libxml/chvalid.h>

#include <cstdint>

namespace kv::wire::xml {

/// A character XML 1.0 allows in a document: tab, line feed, carriage
/// return, and U+0020 on but the surrogates, U+FFFE and U+FFFF (libxml2's
/// rule, which the configuration files are read by too).
constexpr bool IsXmlChar(uint32_t cp) { return xmlIsCharQ(cp); }

/// White space as XML reads it (S).
constexpr bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r'; }

/// An ASCII letter.
constexpr bool IsLetter(uint32_t cp) { return (cp | 0x20) - 'a' < 26u; }

/// An ASCII digit.
constexpr bool IsDigit(uint32_t cp) { return cp - '0' < 10u; }

/// NameStartChar of XML 1.0 but ':', which joins the parts of a qualified
/// name.
constexpr bool IsNameStart(uint32_t cp) {
  if (cp < 0x80) return IsLetter(cp) || cp == '_';
  return (cp >= 0xC0 && cp <= 0xD6) || (cp >= 0xD8 && cp <= 0xF6) || (cp >= 0xF8 && cp <= 0x2FF) ||
         (cp >= 0x370 && cp <= 0x37D) || (cp >= 0x37F && cp <= 0x1FFF) || (cp >= 0x200C && cp <= 0x200D) ||
         (cp >= 0x2070 && cp <= 0x218F) || (cp >= 0x2C00 && cp <= 0x2FEF) || (cp >= 0x3001 && cp <= 0xD7FF) ||
         (cp >= 0xF900 && cp <= 0xFDCF) || (cp >= 0xFDF0 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0xEFFFF);
}

/// NameChar of XML 1.0 but ':'.
constexpr bool IsNameChar(uint32_t cp) {
  return IsNameStart(cp) || IsDigit(cp) || cp == '-' || cp == '.' || cp == 0xB7 || (cp >= 0x300 && cp <= 0x36F) ||
         (cp >= 0x203F && cp <= 0x2040);
}

}  // namespace kv::wire::xml
