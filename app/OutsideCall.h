// Calls into the closed libraries that may throw (a constructor, a
// factory, the login framework): the throw is caught here and becomes a
// result, never crossing into the program's own components.
#pragma once

#include <functional>
#include <string>

#include "wrench/OwnOutOfMemory.h"

/// Runs `call`, program code that an outside call may run, with memory
/// that runs out there thrown on as OwnOutOfMemory.
void RunOwnCode(const std::function<void()> &call);

/// Runs `call`; true when it returned, false with `why` (the exception's
/// text, "out of memory" for std::bad_alloc, or "an unknown exception")
/// when it threw. OwnOutOfMemory goes on to the caller.
bool CallOutside(const std::function<void()> &call, std::wstring &why);

/// Runs `call` as one step of the program; when it throws, logs "STEP was
/// skipped: WHY" and returns false.
bool TryOutsideStep(const std::wstring &step, const std::function<void()> &call);
