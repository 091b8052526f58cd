// A fixed set of threads running posted tasks in order of posting. With a
// bound, Post waits while that many tasks are queued. Stop (and the
// destructor) runs the tasks already posted, then joins the threads; posts
// after it are refused. Post and Stop may be called from any thread, a task
// of the pool's own included: then Stop joins nothing and returns at once
// (the pool's threads, the calling one once its task has returned, run what
// is queued and end; a later Stop or the destructor on another thread joins
// them). The destructor on one of the pool's threads joins the others,
// runs the tasks still queued itself and leaves its own thread to end by
// itself once its task has returned: the threads hold what they share with
// the pool, so that one may outlive it. A pool whose threads could not
// all be started (no thread or no memory for one) joins those it started
// and refuses every post; Failure says why. A task that runs out of memory
// (std::bad_alloc) ends there; the others run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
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
  /// Refuses later posts and has the tasks already queued run; returns once
  /// the threads have ended (true), or at once on one of the pool's own
  /// threads (false; they end by themselves). Later calls do the same.
  bool Stop();
  /// Whether Stop has begun: posts are refused from then on.
  bool Stopped();
  /// Why the threads could not be started ("Resource temporarily
  /// unavailable", ...); empty when they all run.
  std::string Failure() const;

 private:
  // What the threads share with the pool, held by each thread as well.
  struct Shared {
    explicit Shared(std::size_t bound) : maxQueued(bound) {}
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable room;
    const std::size_t maxQueued;
    // A task handed on by a thread without memory still finds a node.
    WRENCH::CReusingQueue<std::function<void()>> tasks;
    bool stopping = false;
  };
  static void Work(Shared &shared);
  // Runs the next task, waiting for one while the pool is not stopping;
  // false when there is none left to run.
  static bool RunNext(Shared &shared);
  // Sets `stopping` and wakes every waiter.
  void BeginStop();
  // Whether the calling thread is one of the pool's (not yet joined).
  bool OnOwnThread() const;

  std::shared_ptr<Shared> shared_;
  // Held while the threads are joined, so that a second Stop waits for the
  // first.
  std::mutex joinMutex_;
  std::vector<std::thread> threads_;
  // Each thread's id until it has been joined: a task of the pool may ask
  // while another thread joins.
  std::vector<std::atomic<std::thread::id>> ids_;
  // The error number of a start that failed (ENOMEM for want of memory).
  int failure_ = 0;
};

}  // namespace KEEL::WEB
