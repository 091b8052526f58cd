// InPlaceOutput: what the reply check hands on from one call, written back
// into the runtime's buffer. Input that passes as it came stays where it
// lies; from the first byte that does not (a repair, input held back or
// read from elsewhere, output owed by an earlier call), the output is built
// apart and copied back at the end. Output that does not fit is owed to
// the next call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::wire::xml {

class InPlaceOutput {
 public:
  /// Forgets everything, output owed too.
  void Reset();
  /// Starts a call whose input stands at `buf`, the buffer the output goes
  /// to; what earlier calls owe comes first, apart.
  void Begin(char *buf);
  /// Starts a call whose input stands in `buf` after OwedSize() bytes of
  /// room, where the output owed goes; the output goes on in place.
  void BeginAfterOwed(char *buf);
  /// The input goes on at `at`, outside the buffer.
  void Elsewhere(const char *at);
  /// The input up to `upto` goes out as it came.
  void Keep(const char *upto);
  /// The input up to `upto` does not go out.
  void Drop(const char *upto);
  /// `bytes` go out next.
  void Write(const char *bytes, size_t size);
  /// The input from `from` to `to` goes out as `bytes`.
  void Replace(const char *from, const char *to, const char *bytes, size_t size) {
    Keep(from);
    Drop(to);
    Write(bytes, size);
  }
  /// Writes the output to the buffer, at most `maxlen` bytes, and returns
  /// how many; the rest is owed.
  size_t Give(size_t maxlen);
  /// How many bytes of output are owed.
  size_t OwedSize() const { return owed_.size(); }
  /// How many bytes of output earlier calls gave, since the last Reset.
  uint64_t Given() const { return given_; }
  /// Where the input byte at `at` (not yet kept or dropped, the bytes
  /// before it since the last one that was all going out as they came)
  /// stands in the output of every call since the last Reset.
  uint64_t PositionOf(const char *at) const {
    return given_ + inPlace_ + side_.size() + static_cast<uint64_t>(at - keep_);
  }

 private:
  char *buf_ = nullptr;
  const char *keep_ = nullptr;  // input not yet kept or dropped
  size_t inPlace_ = 0;          // output bytes that stand where they arrived
  bool apart_ = false;          // the output goes on in side_
  std::string side_;
  std::string owed_;
  uint64_t given_ = 0;
};

}  // namespace kv::wire::xml
