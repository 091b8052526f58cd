#include "AttributeSet.h"

#include <algorithm>
#include <cstring>

#include "stdsoap2.h"

namespace kv::wire::xml {
namespace {

// The runtime keeps this much of an attribute's name: names alike up to
// there are one name to it.
constexpr size_t kKeptName = sizeof(soap::tmpbuf) - 1;

}  // namespace

void AttributeSet::Clear() {
  StartElement();
  reply_.clear();
  last_.clear();
}

AttributeSet::Added AttributeSet::Add(const char *name, size_t size) {
  if (count_ == kMaxPerElement) return Added::kTooMany;
  for (int i = 0; i < count_; ++i)
    if (at_[i][1] == size && std::memcmp(names_.data() + at_[i][0], name, size) == 0) return Added::kDuplicate;
  at_[count_][0] = names_.size();
  at_[count_][1] = size;
  ++count_;
  names_.append(name, size);
  size = std::min(size, kKeptName);
  if (SameAsLast(name, size)) return Added::kOk;
  last_.assign(name, size);
  if (reply_.insert(last_).second && reply_.size() > kMaxNames) return Added::kTooManyNames;
  return Added::kOk;
}

bool AttributeSet::SameAsLast(const char *name, size_t size) const {
  return size == last_.size() && std::memcmp(name, last_.data(), size) == 0;
}

}  // namespace kv::wire::xml
