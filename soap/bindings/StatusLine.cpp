#include "StatusLine.h"

#include <cstring>

namespace kv::wire {
namespace {

// 'd': a digit; 'D': a digit other than 0.
constexpr char kPattern[] = "HTTP/d.d Ddd";
constexpr std::size_t kStatusEnd = sizeof kPattern - 1;

bool Fits(char c, char pattern) {
  if (pattern == 'd') return c >= '0' && c <= '9';
  if (pattern == 'D') return c >= '1' && c <= '9';
  return c == pattern;
}

// `size` bytes of a line; `whole`: the line ends after them.
StatusLine Read(const char *line, std::size_t size, bool whole) {
  StatusLine out;
  for (std::size_t i = 0; i < kStatusEnd; ++i) {
    if (i == size) {
      if (whole) out.kind = StatusLine::Kind::kNone;
      return out;
    }
    if (!Fits(line[i], kPattern[i])) {
      out.kind = StatusLine::Kind::kNone;
      return out;
    }
  }
  // After the status: a space, or the line's end.
  bool ends = false;
  if (size == kStatusEnd) {
    if (!whole) return out;
    ends = true;
  } else {
    const char c = line[kStatusEnd];
    if (c == '\r' && !whole) {
      if (size == kStatusEnd + 1) return out;
      ends = line[kStatusEnd + 1] == '\n';
    } else {
      ends = c == ' ' || (c == '\n' && !whole);
    }
  }
  if (!ends) {
    out.kind = StatusLine::Kind::kNone;
    return out;
  }
  out.kind = StatusLine::Kind::kStatus;
  out.status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  return out;
}

}  // namespace

StatusLine ReadStatusLine(const char *line, std::size_t size) { return Read(line, size, false); }

StatusLine ReadStatusLine(const char *line) { return Read(line, std::strlen(line), true); }

}  // namespace kv::wire
