// InterimResponses: drops the interim responses (status 1xx other than 101)
// that may come before a reply's final response, as the head's bytes
// arrive, so that the runtime reads the final response alone (it skips a
// 100 itself and takes any other 1xx for the reply's status). Blanks and
// line ends before a status line are handed on: the runtime skips them;
// another control byte there is refused. A 101 is final, and fails the call as other unexpected
// statuses do. The first line, and the one after each interim response,
// must be a status line (StatusLine.h), whatever follows it: the runtime
// would skip a line such as "GARBAGE 100 x" as a 100 and read the next
// head, and would read a bare envelope or MIME package after an interim
// response as a reply without a head.
//
// The interim responses of one reply are bounded: at most kMaxCount of
// them and kMaxBytes bytes (or the reply limit, when it is smaller), and
// each line, without its line end, no longer than the runtime reads a
// head's line ending in CR LF. Their bytes are
// dropped as they are read, so they hold no memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv::wire {

class InterimResponses {
 public:
  static constexpr std::uint64_t kMaxCount = 1000;
  static constexpr std::uint64_t kMaxBytes = 1u << 20;

  /// kControl: a control byte where a status line's grammar breaks (HeadLines.h).
  enum class Refusal { kNone, kTooMany, kLongFirstLine, kLongLine, kStatusLine, kNoStatusLine, kControl };

  /// Starts a reply whose bytes may not pass `maxReply` (0: no limit).
  void Start(std::uint64_t maxReply);
  /// True once the final response's first byte was seen: the rest of the
  /// input is handed on as it comes.
  bool Final() const { return state_ == State::kFinal; }
  Refusal Refused() const { return refused_; }
  /// The bound on the interim responses' bytes of this reply.
  std::uint64_t MaxBytes() const { return maxBytes_; }
  /// How many interim responses were dropped.
  std::uint64_t Count() const { return count_; }
  /// Takes `size` bytes of the head at `data`: drops those of interim
  /// responses and returns how many bytes remain at the front to hand on.
  /// The start of a status line that cannot be told yet follows them
  /// (Pending() bytes): it is to be scanned again with the bytes received
  /// after it. After a refusal nothing is handed on.
  std::size_t Scan(char *data, std::size_t size);
  std::size_t Pending() const { return pending_; }
  /// Hands on what comes from now on as the final response's.
  void GiveUp() { state_ = State::kFinal; }

 private:
  enum class State { kBetween, kInterim, kFinal };
  enum class Line { kInterim, kFinal, kNoStatus, kControl, kUnknown };

  // What the line starting at `line` (of which `size` bytes are here) is,
  // by the one status-line reading (StatusLine.h).
  static Line Classify(const char *line, std::size_t size);
  // Takes the bytes of an interim head from data[at] on; returns where its
  // reading stopped.
  std::size_t SkipHead(const char *data, std::size_t at, std::size_t size);

  State state_ = State::kBetween;
  Refusal refused_ = Refusal::kNone;
  std::uint64_t maxBytes_ = kMaxBytes;
  std::uint64_t count_ = 0;
  std::uint64_t bytes_ = 0;
  std::size_t line_ = 0;       // lines of the interim head read before this one
  std::size_t lineBytes_ = 0;  // bytes of this line so far
  bool lineCr_ = false;        // the line's first byte is a CR
  bool lastCr_ = false;        // the line's last byte so far is a CR
  std::size_t pending_ = 0;
};

}  // namespace kv::wire
