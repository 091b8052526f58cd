#include "wrench/ExceptionText.h"

#include <cstring>
#include <new>

namespace WRENCH {

std::string ExceptionText(const std::exception &e) {
  // Short enough to be kept inside the string object itself.
  if (dynamic_cast<const std::bad_alloc *>(&e)) return "out of memory";
  return e.what();
}

bool IsJsonOutOfMemory(const std::exception &e) {
  return std::strstr(e.what(), "Failed to allocate string value buffer") != nullptr;
}

}  // namespace WRENCH
