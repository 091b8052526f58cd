#include "FreedHeapMemory.h"

#include <malloc.h>

namespace kv::wire {
namespace {

// A large reply's parse result and its records are tens of MB in many
// small blocks, freed at the end of every call. By default the heap gives
// that memory back to the system whenever the freed part lies at its top
// (which depends on what the caller still holds: a runner made for one
// call and its records freed later, say) and faults it in again on the
// next call. Keep up to this much free memory mapped per heap instead.
// Setting it also fixes the size from which blocks get pages of their own
// (else 128 KiB): a read's lists and look-up tables of a few hundred KiB
// would be mapped, faulted in and unmapped on every call, so blocks up to
// half the kept amount come from the heap too.
constexpr int kKeptHeapBytes = 64 << 20;

}  // namespace

void KeepFreedHeapMemory() noexcept {
#ifdef __GLIBC__
  static const bool kept = [] {
    mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes);
    mallopt(M_MMAP_THRESHOLD, kKeptHeapBytes / 2);
    return true;
  }();
  (void)kept;
#endif
}

}  // namespace kv::wire
