/*
 * Writes the program's short name, the text and a line end to standard error, going on after short
 * writes and EINTR.
 */
#include "wrench/StandardError.h"

#include <unistd.h>

#include <cerrno>
#include <new>

namespace WRENCH {

void SayOnStandardError(const std::string &text) {
  try {
    const std::string line = std::string(program_invocation_short_name) + ": " + text + "\n";
    for (size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
      // A zero write, or any error but EINTR, drops the rest of the line.
      if (n > 0)
        done += static_cast<size_t>(n);
      else if (n == 0 || errno != EINTR)
        return;
    }
  } catch (const std::bad_alloc &) {
  }
}

}  // namespace WRENCH
