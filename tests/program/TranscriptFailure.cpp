// Loaded with LD_PRELOAD into kestrova: one journal line of the transcript
// finds no memory. The Nth line ($KV_FAIL_TRANSCRIPT_NTH, 1 when unset)
// whose fields, joined by '|', begin with $KV_FAIL_TRANSCRIPT_LINE (ASCII)
// throws std::bad_alloc, as an allocation of the line's own would; every
// other line is written by the program's own CTranscript::Fields.
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Transcript.h"

namespace {

using FieldsFn = void (*)(KVSHELL::CTranscript *, const std::string &, const std::vector<std::wstring> &);

// The program's own CTranscript::Fields (its Itanium name).
FieldsFn Next() {
  static const auto next = reinterpret_cast<FieldsFn>(dlsym(
      RTLD_NEXT,
      "_ZN7KVSHELL11CTranscript6FieldsERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEERKSt6vectorINS2_IwS3_"
      "IwESaIwEEESaISC_EE"));
  if (!next) {
    std::fputs("TranscriptFailure: the program has no CTranscript::Fields\n", stderr);
    std::abort();
  }
  return next;
}

// Whether the line of `fields` is the one to fail.
bool FailHere(const std::vector<std::wstring> &fields) {
  static const char *const begin = std::getenv("KV_FAIL_TRANSCRIPT_LINE");
  static const long nth = std::getenv("KV_FAIL_TRANSCRIPT_NTH") ? std::atol(std::getenv("KV_FAIL_TRANSCRIPT_NTH")) : 1;
  static std::atomic<long> seen{0};
  if (!begin) return false;
  std::wstring joined;
  for (size_t i = 0; i < fields.size(); ++i) joined += (i ? L"|" : L"") + fields[i];
  const std::wstring wanted(begin, begin + std::char_traits<char>::length(begin));
  return joined.compare(0, wanted.size(), wanted) == 0 && ++seen == nth;
}

}  // namespace

void KVSHELL::CTranscript::Fields(const std::string &prefix, const std::vector<std::wstring> &fields) {
  if (FailHere(fields)) throw std::bad_alloc();
  Next()(this, prefix, fields);
}
