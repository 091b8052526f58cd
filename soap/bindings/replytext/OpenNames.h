// OpenNames: the names of the open elements, innermost last, each kept as
// long as it came, and the name of the start tag being read.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace kv::wire::xml {

class OpenNames {
 public:
  /// Forgets every name.
  void Clear();
  /// Starts the name of a start tag.
  void Begin() { used_ = begun_; }
  /// Adds `size` bytes at `bytes` to the name begun; the 16 bytes from
  /// `bytes` may be read when `readable` says so (a quicker copy).
  void Append(const char *bytes, size_t size, bool readable = false) {
    // Room for a copy of 16 bytes too.
    if (bytes_.size() - used_ < size + 16) Grow(size);
    char *to = &bytes_[used_];
    if (size <= 16 && readable)
      _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)));
    else
      std::memcpy(to, bytes, size);
    used_ += size;
  }
  /// The name begun.
  const char *Name() const { return bytes_.data() + begun_; }
  size_t NameSize() const { return used_ - begun_; }
  /// The name begun becomes the innermost open element's name.
  void Push() {
    starts_.push_back(begun_);
    begun_ = used_;
  }
  /// The innermost open element's name; the 16 bytes from it may be read.
  const char *Top() const { return bytes_.data() + starts_.back(); }
  size_t TopSize() const { return begun_ - starts_.back(); }
  /// Closes the innermost open element.
  void Pop() {
    begun_ = used_ = starts_.back();
    starts_.pop_back();
  }
  /// How many elements are open.
  size_t Depth() const { return starts_.size(); }

 private:
  void Grow(size_t size);

  std::string bytes_;          // the names one after the other, the one begun last
  std::vector<size_t> starts_;  // where each open element's name begins
  size_t begun_ = 0;           // where the name begun begins: the end of the innermost
  size_t used_ = 0;
};

}  // namespace kv::wire::xml
