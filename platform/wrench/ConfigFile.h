// Reading the client's XML configuration files. A file that does not exist
// is no error: its readers take their values for a missing file. A file that
// exists but cannot be read, is larger than kMaxConfigBytes, is in an
// encoding this program does not know or is no XML document by XML's rules
// is taken the same way, and named with its reason on standard error (in
// one write) and in the log, once per file and reason in a process. Safe
// to call from any thread.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "wrench/ConfigText.h"

namespace WRENCH {

/// Bytes a configuration file may hold; a larger one is not read.
constexpr size_t kMaxConfigBytes = size_t(16) << 20;

/// How reading a configuration file ended.
enum class ConfigRead { kLoaded, kMissing, kBroken };

/// Reads at most kMaxConfigBytes from the open file `fd` into `bytes`;
/// false with the reason ("larger than 16 MiB (16777216 bytes)", "Input/
/// output error") when it cannot.
bool ReadConfigBytes(int fd, std::string &bytes, std::wstring &why);

/// Reads a file's `bytes` by XML's rules (wrench/ConfigText.h,
/// wrench/XmlCheck.h) into `text` and `doc`, parsed with pugixml's
/// `options`; false with the reason ("is not XML: ... at byte N", the
/// file's byte) when they are no document this program reads.
bool ParseConfigXml(const std::string &bytes, pugi::xml_document &doc, unsigned options, ConfigText &text,
                    std::wstring &why);

/// Reads the XML file `path` into `doc` (left empty unless kLoaded), parsed
/// with pugixml's `options`. For kBroken the file is reported, and `reason`
/// (when given) receives why ("cannot be read: Permission denied", "cannot
/// be read: larger than 16 MiB", "is not XML: ... at byte N"). `form`
/// (when given) receives how its text is stored, to name a node's byte in
/// the file (ConfigForm::FileByte of offset_debug).
ConfigRead LoadConfigXml(const std::wstring &path, pugi::xml_document &doc, std::wstring *reason = nullptr,
                         unsigned options = pugi::parse_default, ConfigForm *form = nullptr);
/// Names a problem of the file `path` on standard error and in the log as
/// "configuration file PATH PROBLEM", once per file and problem unless
/// `everyTime`.
void ReportConfigFile(const std::wstring &path, const std::wstring &problem, bool everyTime = false);

}  // namespace WRENCH
