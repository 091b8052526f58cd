// A fixed set of threads running posted tasks in order of posting. With a
// bound, Post waits while that many tasks are queued. Stop (and the
// destructor) runs the tasks already posted, then joins the threads; posts
// after it are refused. Post and Stop may be called from any thread, Stop
// never from a task of the pool itself. A pool whose threads could not all
// be started (no thread or no memory for one) joins those it started and
// refuses every post; Failure says why. A task that runs out of memory
// (std::bad_alloc) ends there; the others run.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wrench/ReusingQueue.h"

namespace KEEL::WEB {

class CWorkerPool {
 public:
  /// `maxQueued` 0 queues without bound. Never throws.
  explicit CWorkerPool(int threads, std::size_t maxQueued = 0);
  ~CWorkerPool();
  CWorkerPool(const CWorkerPool &) = delete;
  CWorkerPool &operator=(const CWorkerPool &) = delete;

  /// Queues `task`; false, without running it, once the pool is stopping
  /// (also for a poster that was waiting for room then).
  bool Post(std::function<void()> task);
  /// Runs the tasks already queued, then joins the threads; returns when
  /// they have ended. Later calls return at once.
  void Stop();
  /// Whether Stop has begun: posts are refused from then on.
  bool Stopped();
  /// Why the threads could not be started ("Resource temporarily
  /// unavailable", ...); empty when they all run.
  std::string Failure() const;

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  const std::size_t maxQueued_;
  // A task handed on by a thread without memory still finds a node.
  WRENCH::CReusingQueue<std::function<void()>> tasks_;
  bool stopping_ = false;
  // Held while the threads are joined, so that a second Stop waits for the
  // first.
  std::mutex joinMutex_;
  std::vector<std::thread> threads_;
  // The error number of a start that failed (ENOMEM for want of memory).
  int failure_ = 0;
};

}  // namespace KEEL::WEB
