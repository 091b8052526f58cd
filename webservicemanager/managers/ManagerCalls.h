// What every manager header builds on: the manager base, the result
// holders and the conventions of the managers' calls.
//
// Each operation of a manager comes in two forms:
//   Service<Op>([input &,] I<X>Query *observer)   asynchronous: starts the
//       request and returns its handle at once; the observer's
//       On<Service<Op>> gets the same handle and the holder later, on the
//       thread where the host reports completions (keel/web/ServMgrBase.h),
//       never during the call.
//   Service<Op>([input &,] boost::shared_ptr<H> &result)   synchronous:
//       runs the request, waits, and always assigns `result` (empty when
//       the request yielded no holder of the operation's class).
// The input is handed to the request as given; the manager neither copies
// nor changes it. A record list with a null entry is refused before
// anything is sent (code 1, "The request was not sent: entry 2 of a list
// of 3 records is null"). A handle names one request; it is null when the
// host has no such operation or memory ran out before the request started
// (then nothing runs and no callback comes).
//
// Every holder carries the request's status (IsFinished, GetState: whether
// the call succeeded, GetCode, GetText). A flag holder's value is whether
// the call succeeded. No call throws: one that runs out of memory fails,
// and its holder says so (code -1, "Web-service request failed: out of
// memory"; code 1, "The request was not sent: out of memory" when its
// input could not be written).
//
// A null observer is allowed: the request runs and its completion is
// dropped. ReSetObserver replaces the observer of a pending asynchronous
// request; clear it before the observer goes away.
//
// A manager may be destroyed at any time, also with requests pending and
// from its own callback, but not while one of its operations runs on
// another thread: its pending requests are detached first, a callback in
// progress elsewhere finishes first, and none comes afterwards
// (keel/web/ServMgrBase.h).
#pragma once

#include "holders/MOXData.h"
#include "holders/MOXDataArray.h"
#include "keel/web/IServiceObject.h"
#include "keel/web/IWebServ.h"
#include "keel/web/ServMgrBase.h"
