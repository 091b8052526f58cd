#include "StatusLine.h"

#include <cstring>

#include "HeadLines.h"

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

// What a line is that stops being a status line at line[at]: no status
// line, or one that holds a refused control byte there (a CR before its
// line feed is the line's end; `whole`: the line's end is not among the
// bytes).
StatusLine Broken(const char *line, std::size_t at, std::size_t size, bool whole) {
  StatusLine out;
  const auto c = static_cast<unsigned char>(line[at]);
  if (c == '\r' && !whole) {
    if (at + 1 == size) return out;
    out.kind = line[at + 1] == '\n' ? StatusLine::Kind::kNone : StatusLine::Kind::kControl;
    return out;
  }
  out.kind = c != '\n' && IsRefusedControl(c) ? StatusLine::Kind::kControl : StatusLine::Kind::kNone;
  return out;
}

// `size` bytes of a line; `whole`: the line ends after them.
StatusLine Read(const char *line, std::size_t size, bool whole) {
  StatusLine out;
  for (std::size_t i = 0; i < kStatusEnd; ++i) {
    if (i == size) {
      if (whole) out.kind = StatusLine::Kind::kNone;
      return out;
    }
    if (!Fits(line[i], kPattern[i])) return Broken(line, i, size, whole);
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
  if (!ends) return Broken(line, kStatusEnd, size, whole);
  out.kind = StatusLine::Kind::kStatus;
  out.status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  return out;
}

}  // namespace

StatusLine ReadStatusLine(const char *line, std::size_t size) { return Read(line, size, false); }

StatusLine ReadStatusLine(const char *line) { return Read(line, std::strlen(line), true); }

}  // namespace kv::wire
