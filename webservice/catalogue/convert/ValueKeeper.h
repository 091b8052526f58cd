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
    if (refusal_.empty()) refusal_ = std::move(why);
  }
  /// Why the request cannot be sent; empty when it can.
  const std::string &Refusal() const { return refusal_; }

 private:
  std::string refusal_;
};

}  // namespace KEEL::KVWEBSERVICE
