#include "catalogue/convert/WideText.h"

#include <cstdint>
#include <cstdio>

#include "XmlChars.h"
#include "wrench/TextConvert.h"

namespace KEEL::KVWEBSERVICE {

std::string ToUtf8(const std::wstring &text) { return WRENCH::ConvertGBKToUtf8(text); }

size_t FirstUncarried(const std::wstring &text) {
  for (size_t i = 0; i < text.size(); ++i)
    // wchar_t is signed: a negative value is past U+10FFFF as unsigned.
    if (!kv::wire::xml::IsXmlChar(static_cast<std::uint32_t>(text[i]))) return i;
  return std::wstring::npos;
}

std::string UncarriedReason(const std::wstring &text, size_t at) {
  const auto c = static_cast<std::uint32_t>(text[at]);
  char what[32];
  if (c <= 0x10FFFF)
    std::snprintf(what, sizeof what, "U+%04X", static_cast<unsigned>(c));
  else
    std::snprintf(what, sizeof what, "the value 0x%X", static_cast<unsigned>(c));
  static const char kFormat[] =
      "The request was not sent: one of its texts holds %s (character %zu of %zu), which XML 1.0 cannot carry";
  char reason[160];
  std::snprintf(reason, sizeof reason, kFormat, what, at + 1, text.size());
  return reason;
}

std::wstring ToWide(const std::string *utf8) {
  return utf8 ? WRENCH::ConvertUtf8ToGBK(*utf8) : std::wstring();
}

}  // namespace KEEL::KVWEBSERVICE
