// The text of a configuration file: its bytes read in the encoding they are
// in (a byte order mark or UTF-16/32 by the first bytes, else the encoding
// the XML declaration names, else UTF-8), as UTF-8 whose every byte knows
// the file's byte it came from. Bytes that are no text of that encoding, a
// character XML does not allow and an encoding this program does not read
// are refused with the reason, at the file's own byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace WRENCH {

/// How a configuration file's text is stored.
struct ConfigForm {
  std::string encoding = "UTF-8";  // as ICU names it: "UTF-8", "GBK", "UTF-16LE", ...
  size_t bomBytes = 0;             // bytes of the byte order mark the file begins with
  // The file's byte of each byte of the UTF-8 text, and the file's size
  // last; empty when the file is UTF-8 (the byte plus bomBytes).
  std::vector<uint32_t> fileByte;
  // Whether a character's bytes depend on the characters before it
  // (ISO-2022-JP, HZ-GB-2312, UTF-7, ...): an escape or shift before a
  // character belongs to it, and its file byte is the one after them.
  bool stateful = false;

  /// The file's byte of the UTF-8 text's byte `at` (0 to its size).
  size_t FileByte(size_t at) const;
};

/// A configuration file's bytes read as UTF-8.
struct ConfigText {
  std::string utf8;  // the text, without the byte order mark
  ConfigForm form;
};

/// Reads the file's `bytes` into `text`; false with the reason ("is not
/// XML: invalid GBK at byte 7", "cannot be read: the encoding \"X\" it
/// declares is not known") when they cannot be read.
bool DecodeConfig(const std::string &bytes, ConfigText &text, std::wstring &why);

/// `utf8` in the encoding of `form`, into `bytes`; false when a character
/// has no form in that encoding.
bool EncodeLike(const ConfigForm &form, const std::string &utf8, std::string &bytes);

/// Replaces the characters [from, to) of `text` (read from the file's
/// `bytes`) by `utf8`, which is `encoded` in the file's encoding
/// (EncodeLike), into `out`: only the bytes of those characters change (in
/// a stateful encoding, with the escapes the new ones need), and `out`
/// reads as `text` with that change alone; false with the reason, `out`
/// untouched, when it would not.
bool SpliceLike(const ConfigText &text, const std::string &bytes, size_t from, size_t to, const std::string &utf8,
                std::string encoded, std::string &out, std::wstring &why);

}  // namespace WRENCH
