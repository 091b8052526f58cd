// FirstChildren: where in the check's output the start tag of each element
// that is its parent's first child ends, kept until the reader has read
// past it, so that the content of an element the reader reads can be asked
// whether it holds an element. With text beside child elements refused, an
// element's content that holds an element holds a first child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::wire::xml {

class FirstChildren {
 public:
  /// A first child's start tag ends with the byte at output position `at`
  /// (in output order).
  void Add(uint64_t at) { tagEnds_.push_back(at); }
  /// The reader has read the output before `upto`: what ended there is
  /// forgotten. True when a first child's start tag ended there inside the
  /// open content.
  bool Consumed(uint64_t upto);
  /// The reader begins an element's content at output position `from`.
  void Open(uint64_t from);
  /// The open content ended before `to`: whether a first child's start tag
  /// ended in it. Nothing is open after.
  bool Close(uint64_t to);
  /// Nothing is open, whatever the content held.
  void Forget() { open_ = false; }

 private:
  // Whether the first tag end at or after the open content's start comes
  // before `to`.
  bool EndsBefore(uint64_t to) const { return open_ && next_ < tagEnds_.size() && tagEnds_[next_] < to; }

  std::vector<uint64_t> tagEnds_;
  std::size_t next_ = 0;  // the first of tagEnds_ at or after the open content's start
  bool open_ = false;
};

}  // namespace kv::wire::xml
