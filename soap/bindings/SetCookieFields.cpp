#include "SetCookieFields.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "stdsoap2.h"

namespace kv::wire {
namespace {

using Length = std::uint16_t;
static_assert(8191 <= UINT16_MAX, "a kept value's length fits its prefix");

// A byte the runtime drops at a value's ends: it compares its (signed)
// chars with 32.
bool RuntimeBlank(char c) { return static_cast<signed char>(c) <= 32; }

// The value the runtime gives for the bytes after a field's ':': without
// its blanks at either end, then without the quotes around it.
std::string_view RuntimeReading(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && RuntimeBlank(text[begin])) ++begin;
  while (end > begin && RuntimeBlank(text[end - 1])) --end;
  if (end - begin >= 2 && text[begin] == '"' && text[end - 1] == '"') {
    ++begin;
    --end;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

void SetCookieFields::Start() {
  state_ = State::kLead;
  statusLine_ = true;
  cr_ = tooLong_ = outOfMemory_ = false;
  length_ = 0;
  kept_.clear();
  next_ = 0;
}

void SetCookieFields::Take(const char *data, std::size_t size) {
  // The runtime receives once it has read all it was handed: the fields
  // read before are matched or never will be.
  kept_.clear();
  next_ = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (state_ == State::kLead) {
      if (static_cast<unsigned char>(c) <= 0x20) continue;
      state_ = State::kLine;
    } else if (state_ == State::kLineEnd) {
      if (c != ' ' && c != '\t') EndLine();
      state_ = State::kLine;
    }
    if (c == '\n') {
      if (cr_) --length_;
      cr_ = false;
      if (length_ == 0 && !tooLong_) {  // a blank line ends the head
        state_ = State::kLead;
        statusLine_ = true;
      } else {
        state_ = State::kLineEnd;
      }
      continue;
    }
    cr_ = false;
    if (length_ == kMaxLine) {
      tooLong_ = true;
      continue;
    }
    line_[length_++] = c;
    cr_ = c == '\r';
  }
}

void SetCookieFields::EndLine() {
  const bool field = !statusLine_ && !tooLong_;
  const std::size_t length = length_;
  statusLine_ = tooLong_ = false;
  length_ = 0;
  if (!field) return;
  // The runtime reads the line up to its first NUL.
  const void *nul = std::memchr(line_, '\0', length);
  const std::size_t end = nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - line_) : length;
  char *colon = static_cast<char *>(std::memchr(line_, ':', end));
  if (!colon) return;
  *colon = '\0';
  if (soap_tag_cmp(line_, "Set-Cookie") != 0) return;
  const Length size = static_cast<Length>(line_ + end - (colon + 1));
  try {
    kept_.reserve(kept_.size() + sizeof size + size);
  } catch (const std::bad_alloc &) {
    outOfMemory_ = true;
    return;
  }
  kept_.append(reinterpret_cast<const char *>(&size), sizeof size);
  kept_.append(colon + 1, size);
}

bool SetCookieFields::Match(const char *value, std::string_view &raw) {
  for (std::size_t at = next_; kept_.size() - at >= sizeof(Length);) {
    Length size;
    std::memcpy(&size, kept_.data() + at, sizeof size);
    const std::string_view text(kept_.data() + at + sizeof size, size);
    at += sizeof size + size;
    if (RuntimeReading(text) == value) {
      raw = text;
      next_ = at;
      return true;
    }
  }
  return false;
}

}  // namespace kv::wire
