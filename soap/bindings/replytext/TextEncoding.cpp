/*
 * Maps a charset name to one of the three encodings by a linear, case-insensitive scan of a fixed
 * alias table.
 */
#include "TextEncoding.h"

#include <strings.h>

#include <cstring>

namespace kv::wire {
namespace {

struct EncodingName {
  const char *name;
  TextEncoding encoding;
};

// Names are stored in lower case; strncasecmp makes the case of the input irrelevant.
constexpr EncodingName kNames[] = {
    {"utf-8", TextEncoding::kUtf8},
    {"csutf8", TextEncoding::kUtf8},
    {"utf8", TextEncoding::kUtf8},
    {"us-ascii", TextEncoding::kUsAscii},
    {"iso-ir-6", TextEncoding::kUsAscii},
    {"ansi_x3.4-1968", TextEncoding::kUsAscii},
    {"ansi_x3.4-1986", TextEncoding::kUsAscii},
    {"iso_646.irv:1991", TextEncoding::kUsAscii},
    {"iso646-us", TextEncoding::kUsAscii},
    {"us", TextEncoding::kUsAscii},
    {"ibm367", TextEncoding::kUsAscii},
    {"cp367", TextEncoding::kUsAscii},
    {"csascii", TextEncoding::kUsAscii},
    {"ascii", TextEncoding::kUsAscii},
    {"iso-8859-1", TextEncoding::kLatin1},
    {"iso_8859-1", TextEncoding::kLatin1},
    {"iso_8859-1:1987", TextEncoding::kLatin1},
    {"iso-ir-100", TextEncoding::kLatin1},
    {"latin1", TextEncoding::kLatin1},
    {"l1", TextEncoding::kLatin1},
    {"ibm819", TextEncoding::kLatin1},
    {"cp819", TextEncoding::kLatin1},
    {"csisolatin1", TextEncoding::kLatin1},
    {"latin-1", TextEncoding::kLatin1},
};

}  // namespace

bool FindTextEncoding(const char *name, size_t size, TextEncoding *encoding) {
  // Comparing lengths first makes the match exact: "utf-8x" with size 6 never matches "utf-8", and
  // `name` need not be NUL-terminated.
  for (const EncodingName &known : kNames)
    if (std::strlen(known.name) == size && strncasecmp(known.name, name, size) == 0) {
      *encoding = known.encoding;
      return true;
    }
  // `*encoding` is left untouched when no name matches.
  return false;
}

}  // namespace kv::wire
