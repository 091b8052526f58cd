// FirstChildren: where in the check's output each element that is its
// parent's first child begins, kept until the reader has read past it, so
// that a text value the reader reads can be asked whether an element began
// inside it. With text beside child elements refused, a value that holds
// an element holds a first child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::wire::xml {

class FirstChildren {
 public:
  /// A first child's '<' stands at output position `at` (in output order).
  void Add(uint64_t at) { starts_.push_back(at); }
  /// The reader has read the output before `upto`: what began there is
  /// forgotten, once a value being read has seen it.
  void Consumed(uint64_t upto);
  /// The reader begins a value at output position `from`.
  void BeginValue(uint64_t from);
  /// The reader's value ended before `to`: whether an element began in it.
  bool EndValue(uint64_t to);

 private:
  // Whether the first child at or after the open value's start begins
  // before `to`.
  bool BeginsBefore(uint64_t to) const { return next_ < starts_.size() && starts_[next_] < to; }

  std::vector<uint64_t> starts_;
  std::size_t next_ = 0;  // the first of starts_ at or after the last value's start
  bool open_ = false;     // a value is being read
  bool found_ = false;    // an element began in it, in output since forgotten
};

}  // namespace kv::wire::xml
