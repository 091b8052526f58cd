// AttributeSet: the attribute names of the start tag being read and of the
// whole reply, held to the bounds that keep the runtime's work on a reply
// linear in its size (it looks each attribute name up in the list of every
// name the reply used so far).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace kv::wire::xml {

class AttributeSet {
 public:
  /// Attributes (namespace declarations included) of one element.
  static constexpr int kMaxPerElement = 64;
  /// Different attribute names in one reply.
  static constexpr size_t kMaxNames = 256;

  enum class Added { kOk, kDuplicate, kTooMany, kTooManyNames };

  /// Starts a reply.
  void Clear();
  /// Starts a start tag.
  void StartElement() {
    count_ = 0;
    names_.clear();
  }
  /// Adds an attribute named `name` to the start tag.
  Added Add(const char *name, size_t size);

 private:
  bool SameAsLast(const char *name, size_t size) const;

  // This start tag's names, one after the other, each as offset and size.
  std::string names_;
  size_t at_[kMaxPerElement][2] = {};
  int count_ = 0;
  std::unordered_set<std::string> reply_;
  std::string last_;  // the last name looked up in reply_
};

}  // namespace kv::wire::xml
