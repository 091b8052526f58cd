#include "ValueRoom.h"

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace kv::wire {
namespace {

// Significant bits of the look-aside buffer's first size: its steps lie
// within 1/4096 of each other, so that Cap stays close to the bound.
constexpr int kFirstBits = 13;

int BitWidth(uint64_t v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

// The step Cap is the first at or past this.
uint64_t Need(uint64_t bound) { return ValueRoom::Mark(bound) + ValueRoom::kMarkSize + ValueRoom::kAhead; }

int Shift(uint64_t bound) { return std::max(0, BitWidth(Need(bound)) - kFirstBits); }

std::atomic<ValueRoom::MarkSource> markSource{nullptr};

}  // namespace

uint64_t ValueRoom::Mark(uint64_t bound) { return std::max<uint64_t>(bound + 1, 4 * kAhead); }

uint64_t ValueRoom::FirstSize(uint64_t bound) {
  const int shift = Shift(bound);
  return (Need(bound) + (uint64_t{1} << shift) - 1) >> shift;
}

uint64_t ValueRoom::Cap(uint64_t bound) { return FirstSize(bound) << Shift(bound); }

bool ValueRoom::Start(struct soap *engine, uint64_t bound) {
  Stop();
  if (bound == 0 || bound >= (uint64_t{1} << 60)) return true;
  const size_t first = static_cast<size_t>(FirstSize(bound));
  char *buffer = static_cast<char *>(std::malloc(first));
  if (!buffer) {
    engine->error = SOAP_EOM;
    return false;
  }
  // The runtime grows and frees the buffer with the C heap's calls.
  std::free(engine->labbuf);
  engine->labbuf = buffer;
  engine->lablen = first;
  engine->labidx = 0;
  mark_ = Mark(bound);
  cap_ = Cap(bound);
  if (const MarkSource source = markSource.load())
    source(bytes_, sizeof bytes_);
  else
    arc4random_buf(bytes_, sizeof bytes_);
  // A value that ends inside the mark writes its NUL there.
  for (char &byte : bytes_)
    if (byte == 0) byte = 1;
  lab_.buffer = buffer;
  lab_.size = first;
  return true;
}

ValueRoom::MarkSource ValueRoom::UseMarkSource(MarkSource source) { return markSource.exchange(source); }

void ValueRoom::Stop() {
  mark_ = cap_ = 0;
  lab_ = Watch();
  watched_ = 0;
  tooLong_ = false;
}

void ValueRoom::Follow(Watch &watch, const char *buffer, size_t size, size_t filled, size_t floor) {
  if (buffer != watch.buffer || size != watch.size) {
    if (watch.marked && buffer) tooLong_ = true;
    watch.buffer = buffer;
    watch.size = size;
    watch.marked = false;
    watch.fill = filled;
  }
  // Between two receives a value grows by kAhead at most.
  watch.fill = std::min(std::max(watch.fill, floor) + kAhead, size);
  if (tooLong_ || !buffer || size < mark_ + kMarkSize) return;
  char *at = const_cast<char *>(buffer) + mark_;
  if (watch.marked) {
    if (std::memcmp(at, bytes_, kMarkSize) != 0) tooLong_ = true;
  } else if (watch.fill < mark_) {
    std::memcpy(at, bytes_, kMarkSize);
    watch.marked = true;
  }
}

bool ValueRoom::Check(struct soap *engine) {
  if (!mark_) return true;
  if (tooLong_) return false;
  // An attribute's buffer that fills up goes whole into the look-aside
  // buffer; it was itself filled from there.
  size_t largest = 0;
  for (const struct soap_attribute *tp = engine->attributes; tp; tp = tp->next)
    if (tp->value) largest = std::max(largest, tp->size);
  // A look-aside buffer the runtime grew was full at half its size.
  Follow(lab_, engine->labbuf, engine->lablen, engine->lablen / 2, largest);
  // Only a value over the bound takes a buffer past the top step.
  if (lab_.size > cap_ || largest > cap_) tooLong_ = true;
  for (const struct soap_attribute *tp = engine->attributes; tp && !tooLong_; tp = tp->next) {
    if (!tp->value || tp->size < mark_ + kMarkSize) continue;
    Watch *watch = nullptr;
    for (int i = 0; i < watched_ && !watch; ++i)
      if (attributes_[i].owner == tp) watch = &attributes_[i];
    if (!watch && watched_ < kWatched) {
      watch = &attributes_[watched_++];
      *watch = Watch();
      watch->owner = tp;
    }
    // What it holds came from the look-aside buffer.
    if (watch) Follow(*watch, tp->value, tp->size, lab_.fill, 0);
  }
  return !tooLong_;
}

}  // namespace kv::wire
