#include "keel/web/WorkerPool.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace KEEL::WEB {
namespace {

// Tasks that can be posted before the queue needs memory.
constexpr std::size_t kReadyNodes = 8;

}  // namespace

CWorkerPool::CWorkerPool(int threads, std::size_t maxQueued) {
  const int count = threads > 0 ? threads : 1;
  try {
    shared_ = std::make_shared<Shared>(maxQueued);
    shared_->tasks.Reserve(kReadyNodes);
    threads_.reserve(count);
    ids_ = std::vector<std::atomic<std::thread::id>>(count);
    for (int i = 0; i < count; ++i) {
      // Each thread holds the shared part: it may outlive the pool.
      std::shared_ptr<Shared> shared = shared_;
      threads_.emplace_back([shared] { Work(*shared); });
      ids_[i] = threads_.back().get_id();
    }
  } catch (const std::system_error &e) {
    failure_ = e.code().value() ? e.code().value() : EAGAIN;
  } catch (const std::bad_alloc &) {
    failure_ = ENOMEM;
  }
  if (failure_) Stop();
}

std::string CWorkerPool::Failure() const {
  return failure_ ? std::generic_category().message(failure_) : std::string();
}

CWorkerPool::~CWorkerPool() {
  if (!OnOwnThread()) {
    Stop();
    return;
  }
  // Destroyed by a task of its own: the others are joined and the tasks
  // still queued run here, so that nothing of the pool's work is left to
  // this thread once the task has returned (the process may end then).
  BeginStop();
  std::lock_guard<std::mutex> joining(joinMutex_);
  const std::thread::id self = std::this_thread::get_id();
  for (std::size_t i = 0; i < threads_.size(); ++i) {
    if (!threads_[i].joinable()) continue;
    if (threads_[i].get_id() == self)
      threads_[i].detach();
    else
      threads_[i].join();
  }
  while (RunNext(*shared_)) {
  }
}

bool CWorkerPool::OnOwnThread() const {
  const std::thread::id self = std::this_thread::get_id();
  for (const std::atomic<std::thread::id> &id : ids_)
    if (id.load() == self) return true;
  return false;
}

void CWorkerPool::BeginStop() {
  if (!shared_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->ready.notify_all();
  shared_->room.notify_all();
}

bool CWorkerPool::Stop() {
  BeginStop();
  // A thread cannot join itself, and two of the pool's threads stopping it
  // at once would wait for each other: the pool's threads join nothing.
  if (OnOwnThread()) return false;
  std::lock_guard<std::mutex> joining(joinMutex_);
  for (std::size_t i = 0; i < threads_.size(); ++i) {
    if (!threads_[i].joinable()) continue;
    threads_[i].join();
    ids_[i] = std::thread::id();
  }
  return true;
}

bool CWorkerPool::Stopped() {
  if (!shared_) return true;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->stopping;
}

bool CWorkerPool::Post(std::function<void()> task) {
  if (!shared_) return false;
  Shared &shared = *shared_;
  {
    std::unique_lock<std::mutex> lock(shared.mutex);
    if (shared.maxQueued)
      shared.room.wait(lock, [&] { return shared.stopping || shared.tasks.Size() < shared.maxQueued; });
    if (shared.stopping) return false;
    shared.tasks.Push(std::move(task));
  }
  shared.ready.notify_one();
  return true;
}

void CWorkerPool::Work(Shared &shared) {
  while (RunNext(shared)) {
  }
}

bool CWorkerPool::RunNext(Shared &shared) {
  std::function<void()> task;
  bool wake = false;
  {
    std::unique_lock<std::mutex> lock(shared.mutex);
    shared.ready.wait(lock, [&] { return shared.stopping || !shared.tasks.Empty(); });
    if (shared.tasks.Empty()) return false;
    task = shared.tasks.Pop();
    // Waiting posters are woken once the queue is down to half, not at
    // every task taken, so that each wakes to post many.
    wake = shared.maxQueued && shared.tasks.Size() == shared.maxQueued / 2;
  }
  if (wake) shared.room.notify_all();
  try {
    task();
  } catch (const std::bad_alloc &) {
    // No memory for the task: it ends, the others run.
  }
  return true;
}

}  // namespace KEEL::WEB
