// Wide text inside the client, UTF-8 on the wire.
#pragma once

#include <cstddef>
#include <string>

namespace KEEL::KVWEBSERVICE {

std::string ToUtf8(const std::wstring &text);
/// The index of the first character of `text` that XML 1.0 cannot carry
/// (anything but tab, line feed, carriage return and U+0020 to U+D7FF,
/// U+E000 to U+FFFD, U+10000 to U+10FFFF), or std::wstring::npos.
size_t FirstUncarried(const std::wstring &text);
/// Why a request cannot be sent with `text`, whose character at `at` XML
/// 1.0 cannot carry.
std::string UncarriedReason(const std::wstring &text, size_t at);
/// Empty for a null (absent) text.
std::wstring ToWide(const std::string *utf8);

}  // namespace KEEL::KVWEBSERVICE
