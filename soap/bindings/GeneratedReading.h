// Read first by the generated serializers (a forced include, after
// GeneratedAllocation.h): the runtime's readers of content that is no value
// are called through ElementContent.h.
#pragma once

#include "ElementContent.h"

#define soap_ignore(engine) ::kv::wire::SkipContent(engine)
#define soap_inliteral(engine, tag, text) ::kv::wire::ReadLiteral((engine), (tag), (text))
#define soap_xop_forward(engine, data, size, id, type, options) \
  ::kv::wire::ForwardXop((engine), (data), (size), (id), (type), (options))
