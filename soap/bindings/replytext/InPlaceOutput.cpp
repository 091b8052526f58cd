/*
 * Builds each call's output as a prefix left in place in the buffer plus bytes gathered apart in
 * side_. Give copies the side bytes after that prefix, up to maxlen, and keeps the remainder as
 * owed for the next call's Begin or BeginAfterOwed.
 */
#include "InPlaceOutput.h"

#include <algorithm>
#include <cstring>

namespace kv::wire::xml {

void InPlaceOutput::Reset() { *this = InPlaceOutput(); }

void InPlaceOutput::Begin(char *buf) {
  buf_ = buf;
  keep_ = buf;
  inPlace_ = 0;
  side_.clear();
  side_.swap(owed_);
  // Owed output goes first, apart, so no later input can stay in place.
  apart_ = !side_.empty();
}

void InPlaceOutput::BeginAfterOwed(char *buf) {
  std::memcpy(buf, owed_.data(), owed_.size());
  buf_ = buf;
  inPlace_ = owed_.size();
  keep_ = buf + inPlace_;
  owed_.clear();
  side_.clear();
  apart_ = false;
}

void InPlaceOutput::Elsewhere(const char *at) {
  keep_ = at;
  apart_ = true;
}

void InPlaceOutput::Keep(const char *upto) {
  if (upto <= keep_) return;
  // Input stays in place only while it directly follows the in-place output.
  if (!apart_ && keep_ == buf_ + inPlace_) {
    inPlace_ = static_cast<size_t>(upto - buf_);
  } else {
    apart_ = true;
    side_.append(keep_, static_cast<size_t>(upto - keep_));
  }
  keep_ = upto;
}

void InPlaceOutput::Drop(const char *upto) {
  if (upto > keep_) keep_ = upto;
}

void InPlaceOutput::Write(const char *bytes, size_t size) {
  apart_ = true;
  side_.append(bytes, size);
}

size_t InPlaceOutput::Give(size_t maxlen) {
  owed_.clear();
  // With inPlace_ 100 and maxlen 60, 60 bytes go out; 40 plus side_ are owed.
  if (inPlace_ > maxlen) {
    owed_.assign(buf_ + maxlen, inPlace_ - maxlen);
    owed_ += side_;
    given_ += maxlen;
    return maxlen;
  }
  const size_t give = std::min(maxlen - inPlace_, side_.size());
  std::memcpy(buf_ + inPlace_, side_.data(), give);
  owed_.assign(side_, give, std::string::npos);
  given_ += inPlace_ + give;
  return inPlace_ + give;
}

}  // namespace kv::wire::xml
