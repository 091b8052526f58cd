#include "wrench/ExceptionText.h"

#include <new>

namespace WRENCH {

std::string ExceptionText(const std::exception &e) {
  // Short enough to be kept inside the string object itself.
  if (dynamic_cast<const std::bad_alloc *>(&e)) return "out of memory";
  return e.what();
}

}  // namespace WRENCH
