// A first-in first-out queue that keeps the nodes of taken items (up to a
// bound) for later pushes, so that a push after them needs no memory: a
// thread that has none left can still hand an item on. Not thread-safe.
#pragma once

#include <cstddef>
#include <list>
#include <utility>

namespace WRENCH {

template <typename T, std::size_t kKeptNodes = 64>
class CReusingQueue {
 public:
  bool Empty() const { return items_.empty(); }
  std::size_t Size() const { return items_.size(); }

  /// Adds `value` at the back; throws std::bad_alloc only when no kept node
  /// is left and none can be had.
  void Push(T &&value) {
    if (spare_.empty()) {
      items_.push_back(std::move(value));
      return;
    }
    spare_.front() = std::move(value);
    items_.splice(items_.end(), spare_, spare_.begin());
  }

  /// Takes the front item; the queue must not be empty.
  T Pop() {
    T value = std::move(items_.front());
    if (spare_.size() < kKeptNodes) {
      items_.front() = T();
      spare_.splice(spare_.end(), items_, items_.begin());
    } else {
      items_.pop_front();
    }
    return value;
  }

  /// Keeps `n` nodes ready (at most the bound) for pushes to come.
  void Reserve(std::size_t n) {
    while (spare_.size() < n && spare_.size() < kKeptNodes) spare_.emplace_back();
  }

  /// Drops every item; their nodes are kept as for Pop.
  void Clear() {
    while (!items_.empty()) Pop();
  }

 private:
  std::list<T> items_;
  std::list<T> spare_;
};

}  // namespace WRENCH
