// SetCookieLines: the Set-Cookie header values of one reply for a few
// cookie names, as the server wrote them. The runtime's own cookie list
// percent-decodes values (and encodes them again when it sends them), so
// the proxy takes these lines before the runtime reads them. Only the last
// line of each watched name is kept: a head with any number of lines
// holds little.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::wire {

class SetCookieLines {
 public:
  static constexpr std::size_t kMaxNames = 4;

  /// The cookie names whose lines are kept from now on (at most kMaxNames;
  /// not owned, they must outlive their use). Forgets the kept lines.
  void Watch(const char *const *names, std::size_t count);
  /// Forgets the kept lines (the start of a call).
  void Clear();
  /// Takes one Set-Cookie value; false when there was no memory for it.
  bool Take(std::string_view value);
  /// The last value of this reply that sets the cookie `names[i]` given to
  /// Watch, or null.
  const std::string *Line(std::size_t i) const { return i < count_ && kept_[i] ? &lines_[i] : nullptr; }

 private:
  const char *names_[kMaxNames] = {};
  std::string lines_[kMaxNames];
  bool kept_[kMaxNames] = {};
  std::size_t count_ = 0;
};

}  // namespace kv::wire
