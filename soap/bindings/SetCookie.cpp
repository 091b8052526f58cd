#include "SetCookie.h"

#include <strings.h>

namespace kv::wire {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool NameIs(std::string_view name, const char *expected) {
  return name.size() == std::char_traits<char>::length(expected) &&
         strncasecmp(name.data(), expected, name.size()) == 0;
}

// Splits "name=value" at its first '='; the value is empty without one.
void SplitPair(std::string_view pair, std::string_view &name, std::string_view &value, bool &hasEquals) {
  const std::size_t eq = pair.find('=');
  hasEquals = eq != std::string_view::npos;
  name = Trim(pair.substr(0, eq));
  value = hasEquals ? Trim(pair.substr(eq + 1)) : std::string_view();
}

// A Max-Age value: an optional '-' and digits; anything else is ignored.
bool ReadMaxAge(std::string_view text, bool &endsNow) {
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) return false;
  bool zero = true;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    if (c != '0') zero = false;
  }
  endsNow = negative || zero;
  return true;
}

}  // namespace

bool ParseSetCookie(std::string_view line, SetCookie &out) {
  out = SetCookie();
  const std::size_t semi = line.find(';');
  bool hasEquals = false;
  SplitPair(line.substr(0, semi), out.name, out.value, hasEquals);
  if (!hasEquals || out.name.empty()) return false;
  bool maxAgeEnds = false;
  std::string_view rest = semi == std::string_view::npos ? std::string_view() : line.substr(semi + 1);
  while (!rest.empty()) {
    const std::size_t next = rest.find(';');
    std::string_view name, value;
    SplitPair(rest.substr(0, next), name, value, hasEquals);
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    if (NameIs(name, "Domain"))
      out.domain = value;
    else if (NameIs(name, "Path"))
      out.path = value;
    else if (NameIs(name, "Max-Age"))
      ReadMaxAge(value, maxAgeEnds);
  }
  out.ends = out.value.empty() || maxAgeEnds;
  return true;
}

bool CookieValueSendable(std::string_view value) {
  for (char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == ';') return false;
  }
  return true;
}

}  // namespace kv::wire
