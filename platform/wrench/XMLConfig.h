// CXMLConfig: one integer value per element path ("/KvConfig/OpenTip") in an
// XML file. Every call reads the file anew (wrench/ConfigFile.h: a file
// that cannot be read, is too large or is no XML is named and read as
// missing). A write rewrites the whole file through a temporary file beside
// it, so a failed write leaves the old file whole; it keeps what the file
// held (comments, processing instructions, the declaration and its
// encoding, blanks, entity references as written) and replaces the target
// of a symbolic link, never the link. Safe to use from any thread on
// distinct objects; writers of one file are not serialised against each
// other.
#pragma once

#include <string>

namespace WRENCH {

class CXMLConfig {
 public:
  /// `path` names the file; it need not exist yet.
  explicit CXMLConfig(const std::wstring &path);

  /// The integer text of the element at `key`; 0 when the file, the element
  /// or a whole decimal integer (surrounding blanks allowed) is missing, and
  /// also, unreported, for a number outside the range of int. A file that
  /// cannot be read or is no XML reads as missing and is reported
  /// (LoadConfigXml).
  int GetXmlInt(const std::wstring &key);
  /// Stores `value` as the text of the element at `key`, creating the file,
  /// its directory and the missing elements. False, with the file left as
  /// it was and the reason named on standard error and in the log ("...
  /// cannot be saved: REASON; it is left as it was"), when the key is no
  /// absolute element path, the file cannot be read or is no XML document
  /// of that root element, it has a DOCTYPE (it could not be written back as
  /// it is), the element holds elements, or the file cannot be written.
  bool WriteXmlInt(int value, const std::wstring &key);

 private:
  std::wstring path_;
};

}  // namespace WRENCH
