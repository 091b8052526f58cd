#include "SetCookieLines.h"

#include <new>

#include "SetCookie.h"

namespace kv::wire {

void SetCookieLines::Watch(const char *const *names, std::size_t count) {
  count_ = count < kMaxNames ? count : kMaxNames;
  for (std::size_t i = 0; i < count_; ++i) names_[i] = names[i];
  Clear();
}

void SetCookieLines::Clear() {
  for (bool &kept : kept_) kept = false;
}

bool SetCookieLines::Take(std::string_view value) {
  SetCookie cookie;
  if (!ParseSetCookie(value, cookie)) return true;
  for (std::size_t i = 0; i < count_; ++i) {
    if (cookie.name != names_[i]) continue;
    try {
      lines_[i].assign(value);
    } catch (const std::bad_alloc &) {
      return false;
    }
    kept_[i] = true;
    return true;
  }
  return true;
}

}  // namespace kv::wire
