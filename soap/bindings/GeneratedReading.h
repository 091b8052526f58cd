// Read first by the generated serializers (a forced include, after
// GeneratedAllocation.h): each text value they read goes through
// ReadTextValue (TextValues.h) in place of the runtime's soap_string_in.
#pragma once

#include "TextValues.h"

#define soap_string_in(engine, flag, minlen, maxlen, pattern) \
  ::kv::wire::ReadTextValue((engine), (flag), (minlen), (maxlen), (pattern))
