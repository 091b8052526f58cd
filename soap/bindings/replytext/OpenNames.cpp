/*
 * Clears the name stack but keeps its capacity; Grow at least doubles the byte store.
 */
#include "OpenNames.h"

namespace kv::wire::xml {

void OpenNames::Clear() {
  starts_.clear();
  begun_ = used_ = 0;
}

void OpenNames::Grow(size_t size) { bytes_.resize(std::max(2 * bytes_.size(), used_ + size + 64)); }

}  // namespace kv::wire::xml
