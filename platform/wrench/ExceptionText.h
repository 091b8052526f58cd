// What a caught exception says, as a message shows it.
#pragma once

#include <exception>
#include <string>

namespace WRENCH {

/// "out of memory" for std::bad_alloc (whose own text only names its
/// type), else the exception's text. Allocates nothing for std::bad_alloc.
std::string ExceptionText(const std::exception &e);

/// True for jsoncpp's own exception for a string value it found no memory
/// for (it throws that, not std::bad_alloc); false for its other ones.
bool IsJsonOutOfMemory(const std::exception &e);

}  // namespace WRENCH
