// What a caught exception says, as a message shows it.
#pragma once

#include <exception>
#include <string>

namespace WRENCH {

/// "out of memory" for std::bad_alloc (whose own text only names its
/// type), else the exception's text. Allocates nothing for std::bad_alloc.
std::string ExceptionText(const std::exception &e);

}  // namespace WRENCH
