// CallDeadline: the one deadline of a call (the engine's transfer_timeout),
// counted from the call's start. It bounds every wait of the call: the
// connect, each wait to send and each wait for bytes of the reply; the
// fault of a call it ended names the deadline and the wait it ended.
#pragma once

#include <chrono>

#include "stdsoap2.h"

namespace kv::wire {

class CallDeadline {
 public:
  /// The waits of a call: kSession is its wait for its turn at the
  /// session, before it connects.
  enum class Wait { kConnect, kSend, kReply, kSession };

  /// Starts a call: a deadline of `transferTimeout` (a time-out value of
  /// the runtime; 0: none) from `start`.
  void Start(int transferTimeout, std::chrono::steady_clock::time_point start);
  /// True when the call has a deadline.
  bool Set() const { return set_; }
  /// Microseconds left before the deadline, from the steady clock; 0 or
  /// less once it passed. Only for a call that has one.
  long long Left() const;
  /// The engine's time-out value for a wait of at most `timeout` that
  /// ends by the deadline; sets `passed` (and bounds nothing) when the
  /// deadline passed already. `timeout` itself without a deadline.
  int Bound(int timeout, bool &passed) const;
  /// Notes that the deadline ended a wait of `wait`; the first one noted
  /// is the one reported.
  void Ended(Wait wait);
  /// True when the deadline ended a wait of this call.
  bool Reached() const { return reached_; }
  /// Sets the engine's error to SOAP_EOF with a fault naming the deadline
  /// and the wait it ended (the reply when none was noted).
  int Report(struct soap *engine);
  /// Sets the engine's error to SOAP_EOF with a fault naming the send
  /// time-out (`sendTimeout`) that ended a wait to send.
  int ReportSendTimeout(struct soap *engine, int sendTimeout);

 private:
  std::chrono::steady_clock::time_point at_{};
  int timeout_ = 0;
  bool set_ = false;
  bool reached_ = false;
  Wait wait_ = Wait::kReply;
  char text_[128] = {};
};

}  // namespace kv::wire
