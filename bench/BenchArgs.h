// The command line of a benchmark. A wrong one runs nothing: what is wrong
// and the usage go to standard error, and the exit code is 2 (0 and 1 are
// the benchmark's verdict).
#pragma once

#include <errno.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::bench {

/// Says `what` (when not empty, a line of its own after the program's
/// name) and `usage` on standard error and ends the process with exit
/// code 2.
[[noreturn]] inline void UsageError(const std::string &what, const char *usage) {
  if (!what.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
  std::fprintf(stderr, "%s", usage);
  std::exit(2);
}

/// `text`, the argument `name`, as a whole decimal number from `low` to
/// `high`; else a UsageError that names it.
inline int NumberArg(const char *text, const char *name, int low, int high, const char *usage) {
  char *end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  if (*text < '0' || *text > '9' || *end || errno || n < low || n > high)
    UsageError(std::string(name) + " is no whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                   ": '" + text + "'",
               usage);
  return static_cast<int>(n);
}

}  // namespace kv::bench
