// Split-invariance fuzz target: the same bytes through the reply text check
// whole and cut in three pieces, with little or more room for the output,
// as UTF-8, ISO-8859-1 or US-ASCII text. The pieces must give what the whole gives:
// the same refusal, the same end of the root and, when the text was taken,
// the same output. The first six bytes choose the cuts (two 16-bit offsets),
// the room and the encoding (bit 0 of the sixth: ISO-8859-1, else bit 1:
// US-ASCII); the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "TextCheckDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 6) return 0;
  const std::string text(reinterpret_cast<const char *>(data + 6), size - 6);
  size_t a = ((data[0] << 8) | data[1]) % (text.size() + 1);
  size_t b = ((data[2] << 8) | data[3]) % (text.size() + 1);
  if (a > b) std::swap(a, b);
  const size_t extra = data[4] % 8;
  const auto encoding = data[5] & 1   ? kv::wire::TextEncoding::kLatin1
                        : data[5] & 2 ? kv::wire::TextEncoding::kUsAscii
                                      : kv::wire::TextEncoding::kUtf8;
  const kv::test::TextCheckRun whole = kv::test::Drive(text, {}, encoding, 64);
  const kv::test::TextCheckRun cut = kv::test::Drive(text, {a, b}, encoding, extra);
  const char *differs = cut.refusal != whole.refusal       ? "refusal"
                        : cut.rootEnded != whole.rootEnded ? "end of the root"
                        : cut.notXml != whole.notXml       ? "no XML"
                        : whole.refusal.empty() && cut.output != whole.output ? "output"
                                                                               : nullptr;
  if (differs) {
    std::fprintf(stderr, "text check in pieces differs from the whole: %s (cuts %zu %zu, room %zu%s)\n", differs, a, b,
                 extra, data[5] & 1 ? ", latin-1" : data[5] & 2 ? ", US-ASCII" : "");
    std::abort();
  }
  return 0;
}
