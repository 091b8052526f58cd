#include "CallDeadline.h"

#include <cstdio>

#include "HttpStatus.h"
#include "Timeouts.h"

namespace kv::wire {

using Clock = std::chrono::steady_clock;

void CallDeadline::Start(int transferTimeout, Clock::time_point start) {
  timeout_ = transferTimeout;
  set_ = transferTimeout != 0;
  reached_ = false;
  wait_ = Wait::kReply;
  if (set_) at_ = start + std::chrono::microseconds(TimeoutMicros(transferTimeout));
}

long long CallDeadline::Left() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(at_ - Clock::now()).count();
}

int CallDeadline::Bound(int timeout, bool &passed) const {
  passed = false;
  if (!set_) return timeout;
  const long long left = Left();
  passed = left <= 0;
  return passed ? timeout : BoundTimeout(timeout, left);
}

void CallDeadline::Ended(Wait wait) {
  if (reached_) return;
  reached_ = true;
  wait_ = wait;
}

int CallDeadline::Report(struct soap *engine) {
  const char *what = wait_ == Wait::kConnect   ? "The connection was not made"
                     : wait_ == Wait::kSend    ? "The server did not read the request"
                     : wait_ == Wait::kSession ? "The call's turn at the session did not come"
                                               : "The reply did not arrive";
  std::snprintf(text_, sizeof text_, "%s within the call's deadline of %g s", what, TimeoutMicros(timeout_) / 1e6);
  return ServerFault(engine, text_, SOAP_EOF);
}

int CallDeadline::ReportSendTimeout(struct soap *engine, int sendTimeout) {
  std::snprintf(text_, sizeof text_, "The server did not read the request within the send time-out of %g s",
                TimeoutMicros(sendTimeout) / 1e6);
  return ServerFault(engine, text_, SOAP_EOF);
}

}  // namespace kv::wire
