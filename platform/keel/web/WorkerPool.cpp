#include "keel/web/WorkerPool.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace KEEL::WEB {
namespace {

// Tasks that can be posted before the queue needs memory.
constexpr std::size_t kReadyNodes = 8;

}  // namespace

CWorkerPool::CWorkerPool(int threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
  try {
    tasks_.Reserve(kReadyNodes);
    threads_.reserve(threads > 0 ? threads : 1);
    for (int i = 0; i < (threads > 0 ? threads : 1); ++i) threads_.emplace_back([this] { Work(); });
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

CWorkerPool::~CWorkerPool() { Stop(); }

void CWorkerPool::Stop() {
  std::lock_guard<std::mutex> joining(joinMutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  room_.notify_all();
  for (std::thread &t : threads_)
    if (t.joinable()) t.join();
}

bool CWorkerPool::Stopped() {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopping_;
}

bool CWorkerPool::Post(std::function<void()> task) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (maxQueued_) room_.wait(lock, [this] { return stopping_ || tasks_.Size() < maxQueued_; });
    if (stopping_) return false;
    tasks_.Push(std::move(task));
  }
  ready_.notify_one();
  return true;
}

void CWorkerPool::Work() {
  for (;;) {
    std::function<void()> task;
    bool wake = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !tasks_.Empty(); });
      if (tasks_.Empty()) return;
      task = tasks_.Pop();
      // Waiting posters are woken once the queue is down to half, not at
      // every task taken, so that each wakes to post many.
      wake = maxQueued_ && tasks_.Size() == maxQueued_ / 2;
    }
    if (wake) room_.notify_all();
    try {
      task();
    } catch (const std::bad_alloc &) {
      // No memory for the task: it ends, the others run.
    }
  }
}

}  // namespace KEEL::WEB
