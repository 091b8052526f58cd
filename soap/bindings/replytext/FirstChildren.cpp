#include "FirstChildren.h"

#include <algorithm>

namespace kv::wire::xml {

void FirstChildren::Consumed(uint64_t upto) {
  if (open_ && BeginsBefore(upto)) found_ = true;
  starts_.erase(starts_.begin(), std::lower_bound(starts_.begin(), starts_.end(), upto));
  next_ = 0;
}

// Values are read in output order: the next one begins at or after the
// last one's start.
void FirstChildren::BeginValue(uint64_t from) {
  open_ = true;
  found_ = false;
  while (next_ < starts_.size() && starts_[next_] < from) ++next_;
}

bool FirstChildren::EndValue(uint64_t to) {
  open_ = false;
  return found_ || BeginsBefore(to);
}

}  // namespace kv::wire::xml
