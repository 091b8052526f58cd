// The heap one call adds at its peak, sampled at every receive of its
// engine and whenever asked. The engine keeps the blocks it grows while it
// reads a reply, so a sample at each receive sees the largest of them.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <cstddef>

#include "stdsoap2.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's heap (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace kv::test {

class HeapPeak {
 public:
  /// The bytes the heap has handed out and not taken back.
  static size_t InUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
  }

  /// Starts counting from now and samples at every receive of `engine`
  /// (one engine at a time, on this thread).
  void Watch(struct soap *engine) {
    current_ = this;
    receive_ = engine->frecv;
    engine->frecv = Receive;
    before_ = peak_ = InUse();
  }
  void Sample() { peak_ = std::max(peak_, InUse()); }
  /// The most the heap held above where it stood at Watch.
  size_t Added() const { return peak_ > before_ ? peak_ - before_ : 0; }

 private:
  static size_t Receive(struct soap *engine, char *buf, size_t size) {
    current_->Sample();
    return current_->receive_(engine, buf, size);
  }

  static inline thread_local HeapPeak *current_ = nullptr;
  size_t (*receive_)(struct soap *, char *, size_t) = nullptr;
  size_t before_ = 0;
  size_t peak_ = 0;
};

}  // namespace kv::test
