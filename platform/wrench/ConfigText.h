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

}  // namespace WRENCH
