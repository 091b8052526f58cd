// Reading the client's XML configuration files. A file that does not exist
// is no error: its readers take their values for a missing file. A file that
// exists but cannot be read, is larger than kMaxConfigBytes or is no XML
// document is taken the same way, and named with its reason on standard
// error and in the log, once per file and reason in a process. Safe to call
// from any thread.
#pragma once

#include <pugixml.hpp>

#include <string>

namespace WRENCH {

/// Bytes a configuration file may hold; a larger one is not read.
constexpr size_t kMaxConfigBytes = size_t(16) << 20;

/// How reading a configuration file ended.
enum class ConfigRead { kLoaded, kMissing, kBroken };

/// How a file's text was stored, so that it can be written back so.
struct ConfigForm {
  pugi::xml_encoding encoding = pugi::encoding_utf8;
  bool bom = false;  // it began with a byte order mark
};

/// Reads the XML file `path` into `doc` (left empty unless kLoaded), parsed
/// with pugixml's `options`. For kBroken the file is reported, and `reason`
/// (when given) receives why ("cannot be read: Permission denied", "cannot
/// be read: larger than 16 MiB", "is not XML: ... at byte N"). `form`
/// (when given) receives the file's encoding and byte order mark.
ConfigRead LoadConfigXml(const std::wstring &path, pugi::xml_document &doc, std::wstring *reason = nullptr,
                         unsigned options = pugi::parse_default, ConfigForm *form = nullptr);
/// Names a problem of the file `path` on standard error and in the log as
/// "configuration file PATH PROBLEM", once per file and problem unless
/// `everyTime`.
void ReportConfigFile(const std::wstring &path, const std::wstring &problem, bool everyTime = false);

}  // namespace WRENCH
