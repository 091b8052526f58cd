#include "wrench/ConfigText.h"

#include <libxml/chvalid.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <memory>
#include <regex>

#include "wrench/TextConvert.h"

namespace WRENCH {
namespace {

struct CloseConverter {
  void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// A converter that stops at the first byte or character it has no form
// for; null when ICU does not know `name`.
Converter Open(const std::string &name) {
  UErrorCode error = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &error));
  if (U_FAILURE(error)) return nullptr;
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  return U_FAILURE(error) ? nullptr : std::move(c);
}

// Whether the bytes of a character in the encoding of `c` depend on the
// characters before it.
bool Stateful(UConverter *c) {
  switch (ucnv_getType(c)) {
    case UCNV_ISO_2022:
    case UCNV_HZ:
    case UCNV_UTF7:
    case UCNV_IMAP_MAILBOX:
    case UCNV_SCSU:
    case UCNV_BOCU1:
    case UCNV_EBCDIC_STATEFUL:
    case UCNV_ISCII:
      return true;
    default:
      return false;
  }
}

struct Family {
  std::string bom;
  const char *encoding;
};

// The encoding the first bytes tell: a byte order mark, or '<' of UTF-16
// or UTF-32 without one. Empty encoding: no such sign (bytes of ASCII).
Family FirstBytes(const std::string &bytes) {
  static const Family kSigns[] = {
      {std::string("\x00\x00\xFE\xFF", 4), "UTF-32BE"}, {std::string("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
      {"\xEF\xBB\xBF", "UTF-8"},                         {"\xFE\xFF", "UTF-16BE"},
      {"\xFF\xFE", "UTF-16LE"},
  };
  for (const Family &f : kSigns)
    if (bytes.compare(0, f.bom.size(), f.bom) == 0) return f;
  static const Family kBare[] = {
      {std::string("\x00\x00\x00<", 4), "UTF-32BE"}, {std::string("<\x00\x00\x00", 4), "UTF-32LE"},
      {std::string("\x00<\x00?", 4), "UTF-16BE"},    {std::string("<\x00?\x00", 4), "UTF-16LE"},
  };
  for (const Family &f : kBare)
    if (bytes.compare(0, f.bom.size(), f.bom) == 0) return {"", f.encoding};
  return {"", nullptr};
}

// The encoding name the XML declaration at the start of `text` gives;
// empty when there is none.
std::string DeclaredEncoding(const std::string &text) {
  static const std::regex kDeclaration(
      R"(^<\?xml[ \t\r\n]+version[ \t\r\n]*=[ \t\r\n]*("[^"<]*"|'[^'<]*')[ \t\r\n]+encoding[ \t\r\n]*=[ \t\r\n]*("[A-Za-z][A-Za-z0-9._-]*"|'[A-Za-z][A-Za-z0-9._-]*'))");
  std::smatch m;
  const std::string head = text.substr(0, 512);
  if (!std::regex_search(head, m, kDeclaration)) return {};
  return m[2].str().substr(1, m[2].length() - 2);
}

// Whether the encoding an ICU converter of `name` reads is `family`'s
// (UTF-16 declared for UTF-16LE bytes).
bool SameFamily(const std::string &name, const char *family) {
  Converter c = Open(name);
  if (!c) return false;
  UErrorCode error = U_ZERO_ERROR;
  const std::string canonical = ucnv_getName(c.get(), &error);
  return canonical.compare(0, 6, std::string(family).substr(0, 6)) == 0;
}

// Refuses the character `c` at the file's byte `at`: false with why.
bool NotAllowed(UChar32 c, size_t at, std::wstring &why) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  why = L"is not XML: the character " + UTF8ToUnicode(hex) + L", which XML does not allow, at byte " +
        std::to_wstring(at);
  return false;
}

// Decodes bytes [from, size) of `bytes` with `c`, calling `take(code
// point, file byte)` for each character; false with the reason at the
// first invalid sequence or character XML does not allow.
template <class Take>
bool Decode(UConverter *c, const std::string &name, const std::string &bytes, size_t from, Take take,
            std::wstring &why) {
  const char *const begin = bytes.data();
  const char *source = begin + from;
  const char *const end = begin + bytes.size();
  UChar units[4096];
  int32_t offsets[4096];
  UChar32 high = 0;  // a high surrogate waiting for its low one
  size_t highAt = 0;
  size_t last = from;
  for (;;) {
    UErrorCode error = U_ZERO_ERROR;
    const char *const start = source;
    UChar *target = units;
    ucnv_toUnicode(c, &target, units + 4096, &source, end, offsets, true, &error);
    for (UChar *u = units; u < target; ++u) {
      const int32_t offset = offsets[u - units];
      const size_t at = offset >= 0 ? static_cast<size_t>(start - begin) + static_cast<size_t>(offset) : last;
      last = at;
      UChar32 cp = *u;
      size_t cpAt = at;
      if (high && U16_IS_TRAIL(*u)) {
        cp = U16_GET_SUPPLEMENTARY(high, *u);
        cpAt = highAt;
      } else if (high) {  // a lone high surrogate
        cp = high;
        cpAt = highAt;
      } else if (U16_IS_LEAD(*u)) {
        high = cp;
        highAt = at;
        continue;
      }
      high = 0;
      if (!xmlIsCharQ(cp)) return NotAllowed(cp, cpAt, why);
      take(cp, cpAt);
    }
    if (error == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_SUCCESS(error)) return !high || NotAllowed(high, highAt, why);
    char invalid[32];
    int8_t length = sizeof invalid;
    UErrorCode ignored = U_ZERO_ERROR;
    ucnv_getInvalidChars(c, invalid, &length, &ignored);
    const size_t at = static_cast<size_t>(source - begin) - (U_SUCCESS(ignored) ? static_cast<size_t>(length) : 0);
    why = L"is not XML: invalid " + UTF8ToUnicode(name) + L" at byte " + std::to_wstring(at);
    return false;
  }
}

}  // namespace

size_t ConfigForm::FileByte(size_t at) const { return fileByte.empty() ? at + bomBytes : fileByte.at(at); }

bool DecodeConfig(const std::string &bytes, ConfigText &text, std::wstring &why) {
  text = ConfigText();
  const Family first = FirstBytes(bytes);
  text.form.bomBytes = first.bom.size();
  std::string shown;  // the encoding as the file names it
  if (first.encoding) {
    text.form.encoding = shown = first.encoding;
  } else {
    shown = DeclaredEncoding(bytes);
    if (shown.empty()) shown = "UTF-8";
    Converter c = Open(shown);
    if (!c) {
      why = L"cannot be read: the encoding \"" + UTF8ToUnicode(shown) + L"\" it declares is not known";
      return false;
    }
    UErrorCode error = U_ZERO_ERROR;
    text.form.encoding = ucnv_getName(c.get(), &error);
    // Its declaration is in bytes of ASCII, which UTF-16 and UTF-32 are not.
    if (SameFamily(text.form.encoding, "UTF-16") || SameFamily(text.form.encoding, "UTF-32")) {
      why = L"is not XML: it declares the encoding \"" + UTF8ToUnicode(shown) + L"\" but is written in bytes of ASCII";
      return false;
    }
  }
  Converter c = Open(text.form.encoding);
  if (!c) {
    why = L"cannot be read: the encoding \"" + UTF8ToUnicode(shown) + L"\" is not known";
    return false;
  }
  text.form.stateful = Stateful(c.get());
  const bool utf8 = text.form.encoding == "UTF-8";
  bool decoded;
  if (utf8) {
    // Characters of ASCII that XML allows are whole UTF-8 characters: the
    // check starts after them.
    size_t plain = text.form.bomBytes;
    while (plain < bytes.size() && ((bytes[plain] >= 0x20 && bytes[plain] < 0x7F) || bytes[plain] == '\n' ||
                                    bytes[plain] == '\r' || bytes[plain] == '\t'))
      ++plain;
    decoded = Decode(c.get(), shown, bytes, plain, [](UChar32, size_t) {}, why);
    if (decoded) text.utf8.assign(bytes, text.form.bomBytes, std::string::npos);
  } else {
    text.utf8.reserve(bytes.size());
    text.form.fileByte.reserve(bytes.size() + 1);
    decoded = Decode(
        c.get(), shown, bytes, text.form.bomBytes,
        [&](UChar32 cp, size_t at) {
          char unit[4];
          int32_t length = 0;
          UBool failed = false;
          U8_APPEND(reinterpret_cast<uint8_t *>(unit), length, 4, cp, failed);
          text.utf8.append(unit, static_cast<size_t>(length));
          text.form.fileByte.insert(text.form.fileByte.end(), static_cast<size_t>(length), static_cast<uint32_t>(at));
        },
        why);
    text.form.fileByte.push_back(static_cast<uint32_t>(bytes.size()));
  }
  if (!decoded) return false;
  if (first.encoding) {
    // A declaration may name the encoding of the first bytes alone.
    const std::string declared = DeclaredEncoding(text.utf8);
    if (!declared.empty() && !SameFamily(declared, first.encoding)) {
      why = L"is not XML: it declares the encoding \"" + UTF8ToUnicode(declared) + L"\" but is written in " +
            UTF8ToUnicode(first.encoding);
      return false;
    }
  }
  return true;
}

bool EncodeLike(const ConfigForm &form, const std::string &utf8, std::string &bytes) {
  if (form.encoding == "UTF-8") {
    bytes = utf8;
    return true;
  }
  Converter c = Open(form.encoding);
  if (!c) return false;
  UErrorCode error = U_ZERO_ERROR;
  std::u16string units(utf8.size(), u'\0');
  int32_t length = 0;
  u_strFromUTF8(reinterpret_cast<UChar *>(units.data()), static_cast<int32_t>(units.size()), &length, utf8.data(),
                static_cast<int32_t>(utf8.size()), &error);
  if (U_FAILURE(error)) return false;
  bytes.assign(static_cast<size_t>(length) * 4 + 16, '\0');
  const int32_t written = ucnv_fromUChars(c.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                                          reinterpret_cast<const UChar *>(units.data()), length, &error);
  if (U_FAILURE(error)) return false;
  bytes.resize(static_cast<size_t>(written));
  return true;
}

bool SpliceLike(const ConfigText &text, const std::string &bytes, size_t from, size_t to, const std::string &utf8,
                std::string encoded, std::string &out, std::wstring &why) {
  const ConfigForm &form = text.form;
  size_t begin = form.FileByte(from);
  size_t end = form.FileByte(to);
  if (form.stateful) {
    // The new bytes begin and end in the encoding's first state (ASCII):
    // they go where the file is in it, after a character of ASCII or
    // before one, past the escape that shifts to it.
    const std::string &t = text.utf8;
    const auto ascii = [&t](size_t at) { return at < t.size() && static_cast<unsigned char>(t[at]) < 0x80; };
    if (ascii(from))
      begin = form.FileByte(from);
    else if (from > 0 && ascii(from - 1))
      begin = form.FileByte(from - 1) + 1;
    if (from == to)
      end = begin;
    else if (ascii(to))
      end = form.FileByte(to);
    else if (ascii(to - 1))
      end = form.FileByte(to - 1) + 1;
    // What the encoder writes once at the start of a text (ISO-2022-KR's
    // announcement) the file holds already.
    std::string lead;
    if (EncodeLike(form, " ", lead) && !lead.empty() && lead.back() == ' ') {
      lead.pop_back();
      if (encoded.compare(0, lead.size(), lead) == 0) encoded.erase(0, lead.size());
    }
  }
  std::string next = bytes;
  next.replace(begin, end - begin, encoded);
  std::string expected = text.utf8;
  expected.replace(from, to - from, utf8);
  ConfigText back;
  std::wstring ignored;
  if (!DecodeConfig(next, back, ignored) || back.utf8 != expected) {
    why = L"its encoding " + UTF8ToUnicode(form.encoding) + L" cannot hold the change without changing the text beside it";
    return false;
  }
  out = std::move(next);
  return true;
}

}  // namespace WRENCH
