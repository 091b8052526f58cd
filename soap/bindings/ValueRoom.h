// ValueRoom: holds each value of a reply to the value bound before the
// runtime allocates room past it.
//
// The runtime reads a text, binary data, an attribute's value and the
// blanks before a tag into one look-aside buffer (labbuf), which it doubles
// whenever it is full, and copies an attribute's value into a buffer as
// large as that one. It bounds no length there but a text's characters and,
// once the buffer is full, binary data: a value at the bound could take a
// block of twice the bound, and blanks or an attribute's value any number.
// It fills these buffers from its receive buffer, so between two receives a
// value grows by at most kAhead bytes. Here:
// - The look-aside buffer starts at a size whose doublings reach a step
//   (Cap) just past the mark below plus kAhead: no value within the bound
//   makes it grow past Cap.
// - A random mark stands at the byte just past the bound (Mark) in every
//   such buffer that reaches past it, written once nothing the runtime
//   keeps can stand there. A value that reaches the mark overwrites it (its
//   text, or the NUL after it: no byte of the mark is 0x00), which the next
//   receive sees before the value can fill the buffer; so does a buffer
//   that was marked and replaced (the runtime grows one only when it is
//   full). The reply is then refused.
// The runtime's receive buffer is read SOAP_BUFLEN bytes at a time: for a
// bound below a few of those the mark stands further out (the bound on the
// memory holds, that on the value is the runtime's own).
#pragma once

#include <cstddef>
#include <cstdint>

#include "stdsoap2.h"

namespace kv::wire {

class ValueRoom {
 public:
  /// The most a value grows between two receives: a receive buffer, the
  /// tag the runtime puts before a literal text, a character in hand.
  static constexpr size_t kAhead = SOAP_BUFLEN + SOAP_TMPLEN + 64;
  static constexpr size_t kMarkSize = 16;

  /// Starts a reply whose values may hold `bound` bytes (0: no bound), after
  /// soap_begin_recv: gives the engine a look-aside buffer of the first
  /// size of its steps. False (SOAP_EOM in the engine's error) when there
  /// is no memory for it.
  bool Start(struct soap *engine, uint64_t bound);
  /// At every receive and at the end of the reply: places the marks where
  /// they may stand and checks those placed. False once a value reached one.
  bool Check(struct soap *engine);
  /// Whether a value passed the bound.
  bool TooLong() const { return tooLong_; }
  /// Forgets the reply (its buffers belong to the engine).
  void Stop();

  /// Fills the bytes a mark is made of.
  using MarkSource = void (*)(void *bytes, size_t size);
  /// Makes later replies' marks from `source` (tests fix them); null: the
  /// system's random bytes. Returns the source it replaces.
  static MarkSource UseMarkSource(MarkSource source);

  /// Where the mark stands and the step the look-aside buffer grows to at
  /// most, for `bound`; testable without an engine.
  static uint64_t Mark(uint64_t bound);
  static uint64_t Cap(uint64_t bound);
  /// The look-aside buffer's first size, whose doublings reach Cap.
  static uint64_t FirstSize(uint64_t bound);

 private:
  // One buffer the runtime fills: where it stands, and whether its mark
  // was placed.
  struct Watch {
    const void *owner = nullptr;  // the attribute (null: the look-aside buffer)
    const char *buffer = nullptr;
    size_t size = 0;
    size_t fill = 0;  // the most the runtime can have written into it
    bool marked = false;
  };
  // Follows one buffer: a marked one replaced (the runtime replaces one
  // that is full) or a mark overwritten refuses the reply. `filled` is the
  // most a new buffer can hold, `floor` the most that can be put in whole.
  void Follow(Watch &watch, const char *buffer, size_t size, size_t filled, size_t floor);

  // Attributes' buffers as large as the mark; each costs that much memory,
  // and real replies have none. Those past the first few are held to Cap.
  static constexpr int kWatched = 16;

  uint64_t mark_ = 0;  // 0: no bound
  uint64_t cap_ = 0;
  char bytes_[kMarkSize] = {};
  Watch lab_;
  Watch attributes_[kWatched];
  int watched_ = 0;
  bool tooLong_ = false;
};

}  // namespace kv::wire
