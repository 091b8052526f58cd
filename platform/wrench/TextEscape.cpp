#include "wrench/TextEscape.h"

#include <boost/locale/utf.hpp>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace WRENCH {
namespace {

using Utf8Traits = boost::locale::utf::utf_traits<char>;
using boost::locale::utf::code_point;

// Which of '\' and '"' a text escapes besides the controls.
enum class Marks { kNone, kBackslash, kBackslashAndQuote };

void Put(code_point c, std::string &out) { Utf8Traits::encode(c, std::back_inserter(out)); }
void Put(code_point c, std::wstring &out) { out += wchar_t(c); }

template <class Out>
void PutAscii(const char *text, Out &out) {
  for (const char *p = text; *p; ++p) out += typename Out::value_type(*p);
}

// C0, DEL, C1 and the Unicode line and paragraph separators.
bool BreaksLine(code_point c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029; }

// A format character (Unicode category Cf: bidirectional controls,
// zero-width characters, U+FEFF, tags...) can reorder or hide what a
// terminal shows of the line.
bool IsFormatChar(code_point c) { return c >= 0xAD && u_charType(UChar32(c)) == U_FORMAT_CHAR; }

// Appends one character.
template <class Out>
void Append(code_point c, Marks marks, Out &out) {
  char escape[16] = "";
  switch (c) {
    case '\r': std::snprintf(escape, sizeof escape, "\\r"); break;
    case '\n': std::snprintf(escape, sizeof escape, "\\n"); break;
    case '\t': std::snprintf(escape, sizeof escape, "\\t"); break;
    case '\\':
      if (marks != Marks::kNone) std::snprintf(escape, sizeof escape, "\\\\");
      break;
    case '"':
      if (marks == Marks::kBackslashAndQuote) std::snprintf(escape, sizeof escape, "\\\"");
      break;
    default:
      if (BreaksLine(c))
        std::snprintf(escape, sizeof escape, c < 0x80 ? "\\x%02x" : "\\u%04x", unsigned(c));
      else if (IsFormatChar(c))
        std::snprintf(escape, sizeof escape, c > 0xFFFF ? "\\U%08x" : "\\u%04x", unsigned(c));
      break;
  }
  if (escape[0])
    PutAscii(escape, out);
  else
    Put(c, out);
}

// A byte that is no part of a UTF-8 character.
void AppendByte(unsigned char b, std::string &out) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(b));
  out += escape;
}

// A wide value that is no code point: a surrogate as its \uNNNN, anything
// else as the escape of U+FFFD, so that neither reads as a real U+FFFD.
void AppendNoCodePoint(std::uint32_t c, std::wstring &out) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c >= 0xD800 && c <= 0xDFFF ? c : 0xFFFD));
  PutAscii(escape, out);
}

// Follows a text cut after its first characters: a backslash that no
// escape follows, so no escaped text can end the same way.
template <class Out>
void AppendCut(size_t total, Out &out) {
  PutAscii(("\\... (cut: " + std::to_string(total) + " characters)").c_str(), out);
}

std::string EscapeUtf8(const std::string &utf8, Marks marks, size_t maxChars) {
  std::string out;
  out.reserve(utf8.size());
  size_t chars = 0;
  for (auto p = utf8.begin(); p != utf8.end(); ++chars) {
    const auto start = p;
    const code_point c = Utf8Traits::decode(p, utf8.end());
    const bool stray = c == boost::locale::utf::illegal || c == boost::locale::utf::incomplete;
    if (stray) p = start + 1;
    if (chars >= maxChars) continue;
    if (stray)
      AppendByte(static_cast<unsigned char>(*start), out);
    else
      Append(c, marks, out);
  }
  if (chars > maxChars) AppendCut(chars, out);
  return out;
}

std::wstring EscapeWide(const std::wstring &text, Marks marks, size_t maxChars) {
  std::wstring out;
  out.reserve(std::min(text.size(), maxChars) + 16);
  for (size_t i = 0; i < text.size() && i < maxChars; ++i) {
    const auto c = code_point(std::uint32_t(text[i]));
    if (boost::locale::utf::is_valid_codepoint(c))
      Append(c, marks, out);
    else
      AppendNoCodePoint(c, out);
  }
  if (text.size() > maxChars) AppendCut(text.size(), out);
  return out;
}

}  // namespace

std::string EscapeText(const std::string &utf8, size_t maxChars) {
  return EscapeUtf8(utf8, Marks::kBackslashAndQuote, maxChars);
}

std::wstring EscapeText(const std::wstring &text, size_t maxChars) {
  return EscapeWide(text, Marks::kBackslashAndQuote, maxChars);
}

std::wstring EscapeUnquoted(const std::wstring &text, size_t maxChars) {
  return EscapeWide(text, Marks::kBackslash, maxChars);
}

std::string EscapeControls(const std::string &utf8) { return EscapeUtf8(utf8, Marks::kNone, kWholeText); }

}  // namespace WRENCH
