// The escaping of texts written into one line of a transcript or message:
// the window model's callers use it under these names (see
// wrench/TextEscape.h for what is escaped and how a cut text ends).
#pragma once

#include "wrench/TextEscape.h"

namespace KVUI {

using WRENCH::EscapeControls;
using WRENCH::EscapeText;
using WRENCH::kWholeText;

}  // namespace KVUI
