// ElementContent: how the content of a reply's elements is read. A value
// whose type is simple (text, number, Boolean, enumeration, date, base64
// data) holds text alone; the runtime reads an element inside one as part
// of the value (as more text, its markup rebuilt, or skipped: a number
// reads as 0), with success. On an engine of a proxy whose reply check
// runs, each element the runtime begins is read as one value until it
// reads the start tag of a child or the element's end: a start tag read
// otherwise refuses the reply once it is read (see
// ReplyTextFilter::ElementBegun), for every type at once. The runtime's
// readers below read content that is no value; the generated serializers
// call them through these (GeneratedReading.h).
#pragma once

#include "stdsoap2.h"

namespace kv::wire {

/// The runtime's soap_ignore: skips the content of an unknown element.
int SkipContent(struct soap *engine);
/// The runtime's soap_inliteral: keeps an element (a fault's detail) as XML.
char **ReadLiteral(struct soap *engine, const char *tag, char **text);
/// The runtime's soap_xop_forward, after base64 data: one XOP Include,
/// empty, may follow; any other element the runtime read there, one
/// inside the Include or one after it refuses the reply.
int ForwardXop(struct soap *engine, unsigned char **data, int *size, char **id, char **type, char **options);

}  // namespace kv::wire
