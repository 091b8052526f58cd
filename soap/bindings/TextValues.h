// TextValues: how a text value of a reply is read. The runtime reads an
// element inside a text value as more text, its markup rebuilt (entities
// decoded, namespaces added), which is neither the element's text nor XML.
#pragma once

#include "stdsoap2.h"

namespace kv::wire {

/// The runtime's soap_string_in, for the generated serializers. On an
/// engine of a proxy whose reply check runs, a value that holds an element
/// refuses the reply: null, with SOAP_SYNTAX_ERROR and the check's reason.
char *ReadTextValue(struct soap *engine, int flag, long minlen, long maxlen, const char *pattern);

}  // namespace kv::wire
