// A Set-Cookie header value read as RFC 6265 (section 5.2) reads it, and
// the test a cookie value passes before it goes back in a Cookie header.
// Values are kept as the server wrote them: nothing is decoded or quoted.
#pragma once

#include <string_view>

namespace kv::wire {

struct SetCookie {
  std::string_view name;
  std::string_view value;
  /// The last Domain and Path attributes, as written ("" when none).
  std::string_view domain;
  std::string_view path;
  /// The cookie ends here: its value is empty, or its last valid Max-Age
  /// is 0 or less. Expires is not read.
  bool ends = false;
};

/// Reads one Set-Cookie value; false when it sets no cookie (no '=' before
/// the first ';', or an empty name). The views point into `line`.
bool ParseSetCookie(std::string_view line, SetCookie &out);

/// True when `value` can go back whole after "name=" in a Cookie header:
/// it holds no control character and no ';'.
bool CookieValueSendable(std::string_view value);

}  // namespace kv::wire
