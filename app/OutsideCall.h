// Calls into the closed libraries that may throw (a constructor, a
// factory, the login framework): the throw is caught here and becomes a
// result, never crossing into the program's own components.
#pragma once

#include <functional>
#include <string>

#include "wrench/OwnOutOfMemory.h"

/// Runs `call`, program code that an outside call may run, with memory
/// that runs out there thrown on as OwnOutOfMemory. The failure is also
/// kept, as an outside object that cannot pass a throw on (its destructor)
/// drops it: from then on RunOwnCode throws OwnOutOfMemory before it runs
/// anything, and OwnMemoryRanOut says so, until OwnOutOfMemoryTaken.
void RunOwnCode(const std::function<void()> &call);

/// Whether memory ran out under RunOwnCode and no step has ended for it
/// yet; the program then ends at its next point that may end it.
bool OwnMemoryRanOut();

/// A step has ended for the memory that ran out (the start failed for it).
void OwnOutOfMemoryTaken();

/// Runs `call`; true when it returned, false with `why` (the exception's
/// text, "out of memory" for std::bad_alloc, or "an unknown exception")
/// when it threw. OwnOutOfMemory goes on to the caller.
bool CallOutside(const std::function<void()> &call, std::wstring &why);

/// Runs `call` as one step of the program; when it throws, logs "STEP was
/// skipped: WHY" and returns false.
bool TryOutsideStep(const std::wstring &step, const std::function<void()> &call);
