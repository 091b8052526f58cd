// CXMLConfig: one integer value per element path ("/KvConfig/OpenTip") in an
// XML file. Every call reads the file anew (wrench/ConfigFile.h: a file
// that cannot be read, is too large, is in an encoding not known or is no
// XML is named and read as missing). A write changes the characters of that
// element's number alone (comments, PIs and blanks beside it stay), in the
// file's own encoding, and is refused when the new bytes would not read as
// the old text with that number changed; it replaces the file whole
// (wrench/FileReplace.h: in its turn among the saves of the directory's
// files, a private temporary file of its own beside it, the owner, group,
// mode and access control list kept), so that a failed write leaves the
// old file whole and a reader never finds a part; through a symbolic link
// it replaces the link's target, never the link. Safe to use from any
// thread and process: writers of one file at once take turns, and none
// loses another's value; readers take no turn.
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
  /// of that root element, the element holds elements, the file would grow
  /// past kMaxConfigBytes, its encoding cannot hold the change without
  /// changing other text, its owner cannot be kept, the save's turn is not
  /// had within kSaveTurnSeconds, or it cannot be written. False too, the
  /// file holding the new value ("... cannot be saved: it is written, but
  /// its directory cannot be flushed to disk: REASON"), when the directory
  /// cannot be flushed after the file was replaced.
  bool WriteXmlInt(int value, const std::wstring &key);
  /// Whether the last WriteXmlInt replaced the file (even if it then failed).
  bool Replaced() const;

 private:
  std::wstring path_;
  bool replaced_ = false;
};

}  // namespace WRENCH
