// TextEncoding: the encodings a reply's XML text can be read in, and the
// one table of their names, whether a name comes from an XML declaration
// or from a Content-Type's charset.
#pragma once

#include <cstddef>

namespace kv::wire {

/// The encodings the reply check reads; it hands on UTF-8 either way.
enum class TextEncoding {
  kUtf8,
  kUsAscii,  // refuses a byte from 0x80 on
  kLatin1,   // ISO-8859-1
};

/// The encoding `name` (`size` bytes) names, compared without regard to
/// case: the registered names and aliases of UTF-8, US-ASCII and
/// ISO-8859-1, and the common spellings "utf8", "ascii" and "latin-1".
/// False when the name is none of them.
bool FindTextEncoding(const char *name, size_t size, TextEncoding *encoding);

}  // namespace kv::wire
