// The engine's cookie list (the runtime's `cookies`), which a proxy used
// alone sends back on its later calls, filled from the reply's Set-Cookie
// fields here: the runtime's own reading of them allocates without checking
// what it gets. Names and values are kept as written; the path without its
// leading '/', as the runtime keeps it.
#pragma once

#include "SetCookie.h"

struct soap;
struct soap_cookie;

namespace kv::wire {

/// Sets the cookie in the engine's list, replacing the one of its name,
/// domain and path, or takes that one out when the cookie ends. A new
/// cookie past the engine's cookie_max is not kept. False, the list as it
/// was, when there was no memory.
bool KeepEngineCookie(struct soap *engine, const SetCookie &cookie);

/// Copies the engine's cookie list whole into `copy`; false, nothing
/// copied, when there was no memory.
bool CopyEngineCookies(const struct soap *engine, struct soap_cookie *&copy);
/// Makes `copy` (from CopyEngineCookies) the engine's list again, freeing
/// the list it replaces.
void RestoreEngineCookies(struct soap *engine, struct soap_cookie *copy);
/// Frees a copy from CopyEngineCookies.
void FreeEngineCookies(struct soap_cookie *copy);

}  // namespace kv::wire
