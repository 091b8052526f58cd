// The values a request points to: one kept copy per value, at a fixed
// address until the keeper is cleared or destroyed; and whether the request
// can be sent with them.
#pragma once

#include <list>
#include <stdexcept>
#include <string>
#include <utility>

#include <boost/any.hpp>

namespace KEEL::KVWEBSERVICE {

class CValueKeeper : public std::list<boost::any> {
 public:
  /// Keeps a copy of `value` and returns its address. List elements never
  /// move, so the address stays valid as more values are added.
  template <class T>
  T *Add(const T &value) {
    if (size() == max_size()) throw std::length_error("list<T> too long");
    push_back(boost::any(value));
    return boost::any_cast<T>(&back());
  }

  void Clear() { clear(); }

  /// Marks the request as one that cannot be sent, for the reason `why`;
  /// the first reason given stays.
  void Refuse(std::string why) {
    if (refusal_.empty() && !outOfMemory_) refusal_ = std::move(why);
  }
  /// The same for a request that memory ran out while it was written (it
  /// may be written in part); needs no memory.
  void RefuseOutOfMemory() noexcept {
    if (refusal_.empty()) outOfMemory_ = true;
  }
  /// Why the request cannot be sent; null when it can.
  const char *Refusal() const {
    if (outOfMemory_) return "The request was not sent: out of memory";
    return refusal_.empty() ? nullptr : refusal_.c_str();
  }

 private:
  std::string refusal_;
  bool outOfMemory_ = false;
};

}  // namespace KEEL::KVWEBSERVICE
