#include "FirstChildren.h"

#include <algorithm>

namespace kv::wire::xml {

bool FirstChildren::Between(uint64_t from, uint64_t to) const {
  const auto at = std::lower_bound(starts_.begin(), starts_.end(), from);
  return at != starts_.end() && *at < to;
}

void FirstChildren::Consumed(uint64_t upto) {
  if (open_ && Between(from_, upto)) found_ = true;
  starts_.erase(starts_.begin(), std::lower_bound(starts_.begin(), starts_.end(), upto));
}

void FirstChildren::BeginValue(uint64_t from) {
  open_ = true;
  found_ = false;
  from_ = from;
}

bool FirstChildren::EndValue(uint64_t to) {
  open_ = false;
  return found_ || Between(from_, to);
}

}  // namespace kv::wire::xml
