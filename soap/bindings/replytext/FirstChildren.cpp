#include "FirstChildren.h"

#include <algorithm>

namespace kv::wire::xml {

bool FirstChildren::Consumed(uint64_t upto) {
  const bool found = EndsBefore(upto);
  if (!tagEnds_.empty() && tagEnds_.front() < upto)
    tagEnds_.erase(tagEnds_.begin(), std::lower_bound(tagEnds_.begin(), tagEnds_.end(), upto));
  next_ = 0;
  return found;
}

// Contents are opened in output order: the next one begins at or after the
// last one's start.
void FirstChildren::Open(uint64_t from) {
  open_ = true;
  while (next_ < tagEnds_.size() && tagEnds_[next_] < from) ++next_;
}

bool FirstChildren::Close(uint64_t to) {
  const bool found = EndsBefore(to);
  open_ = false;
  return found;
}

}  // namespace kv::wire::xml
