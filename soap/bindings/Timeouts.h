// The runtime's time-out values: > 0 seconds, < 0 microseconds, 0 none.
#pragma once

#include <climits>

namespace kv::wire {

/// A time-out value of the runtime in microseconds (0: none).
constexpr long long TimeoutMicros(int timeout) {
  return timeout > 0 ? 1000000LL * timeout : -static_cast<long long>(timeout);
}

/// The time-out value of a wait of at most `timeout` that ends within
/// `leftUs` microseconds (> 0): `timeout` when it ends first, else
/// `leftUs` (in whole seconds, rounded up, past what a value in
/// microseconds holds).
constexpr int BoundTimeout(int timeout, long long leftUs) {
  const long long us = TimeoutMicros(timeout);
  if (us != 0 && us <= leftUs) return timeout;
  if (leftUs < 1000000000LL) return -static_cast<int>(leftUs);
  const long long seconds = leftUs / 1000000 + 1;
  return seconds < INT_MAX ? static_cast<int>(seconds) : INT_MAX;
}

}  // namespace kv::wire
