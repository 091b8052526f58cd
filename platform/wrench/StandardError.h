// Messages to standard error, each in one write, so that processes sharing
// standard error never tear one another's lines.
#pragma once

#include <string>

namespace WRENCH {

/// Writes "PROGRAM: `text`" and a line end to standard error in one write
/// (PROGRAM: the program's short name); a write that fails is dropped.
void SayOnStandardError(const std::string &text);

}  // namespace WRENCH
