#include "keel/web/WebServ.h"

#include <exception>
#include <new>

#include "keel/web/IWebSession.h"
#include "keel/web/WorkerPool.h"
#include "wrench/TextConvert.h"

namespace KEEL::WEB {
namespace {

constexpr int kRedirect = 302;
constexpr int kMaxRedirects = 2;

}  // namespace

CWebServ::CWebServ(std::unique_ptr<IWebRunner> runner, IWebServHost &host)
    : runner_(std::move(runner)), host_(host), name_(runner_->GetServName()) {}

CWebServ::~CWebServ() = default;

void CWebServ::SetObserver(IWSObserver *observer, int) {
  std::lock_guard<std::recursive_mutex> lock(observerMutex_);
  observer_ = observer;
}

WebServError &CWebServ::GetServError(WebServError &out) {
  std::lock_guard<std::mutex> lock(stateMutex_);
  out = error_;
  return out;
}

bool CWebServ::IsFinished() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return finished_;
}

bool CWebServ::Failed() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return finished_ && error_.code != 0;
}

std::wstring CWebServ::GetServName() { return name_; }

IInput *CWebServ::GetInput() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return runner_ ? runner_->GetInput() : nullptr;
}

IOutput *CWebServ::GetOutput() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return runner_ ? runner_->GetOutput() : nullptr;
}

void CWebServ::ReleaseRunner() {
  std::unique_ptr<IWebRunner> runner;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (!finished_) return;
    runner = std::move(runner_);
  }
}

void CWebServ::Start() { StartTold(); }

bool CWebServ::StartTold() {
  bool counted;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    if (started_) return true;
    Prepare();
    counted = counted_ = host_.BeginRun();
    // A request the host will not run is nobody's to run, a waiting
    // caller's neither.
    claimed_ = !counted;
    started_ = true;
  }
  bool outOfMemory = false;
  if (counted) {
    try {
      boost::shared_ptr<CWebServ> self = shared_from_this();
      if (host_.Workers().Post([self] {
            if (self->Claim()) self->Run();
          }))
        return true;
    } catch (const std::bad_alloc &) {
      outOfMemory = true;
    }
    // No worker takes it; a waiting caller may have taken it meanwhile.
    if (!Claim()) return true;
  }
  return Refuse(outOfMemory);
}

// The request fails without a run, and its completion is handed on as for
// any other.
bool CWebServ::Refuse(bool outOfMemory) {
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    finished_ = true;
    error_ = WebServError();
    error_.code = -1;
    if (!outOfMemory) {
      try {
        error_.faultMessage = L"Web-service request not run: the web-service host has stopped";
      } catch (const std::bad_alloc &) {
        outOfMemory = true;
      }
    }
    if (outOfMemory) error_.faultMessage = std::move(outOfMemory_);
  }
  finishedCv_.notify_all();
  return host_.Complete(std::move(completion_), counted_);
}

// The completion holds this request until it has been handed on. Made
// whole or not at all, so that a request that could not be prepared holds
// nothing of itself.
void CWebServ::Prepare() {
  std::function<void()> completion = host_.MakeCompletion(shared_from_this());
  std::wstring outOfMemory = L"Web-service request failed: out of memory";
  completion_ = std::move(completion);
  outOfMemory_ = std::move(outOfMemory);
}

// A waiting caller runs a request that no worker has taken yet on its own
// thread: it would only block meanwhile, and the hand-over to a worker and
// back costs more than a small call itself.
void CWebServ::Wait() {
  {
    std::unique_lock<std::mutex> lock(stateMutex_);
    if (!started_ || claimed_) {
      finishedCv_.wait(lock, [this] { return finished_; });
      return;
    }
    claimed_ = true;
  }
  Run();
}

void CWebServ::RunHere() {
  bool counted;
  {
    std::unique_lock<std::mutex> lock(stateMutex_);
    if (started_) {
      lock.unlock();
      Wait();
      return;
    }
    Prepare();
    // A host that has been released runs no request, on the caller's
    // thread neither.
    counted = counted_ = host_.BeginRun();
    claimed_ = true;
    started_ = true;
  }
  if (counted)
    Run(false);
  else
    Refuse(false);
}

bool CWebServ::Claim() {
  std::lock_guard<std::mutex> lock(stateMutex_);
  if (claimed_) return false;
  claimed_ = true;
  return true;
}

void CWebServ::Run(bool notify) {
  WebServError error;
  try {
    try {
      RunFollowingRedirects();
      runner_->GetServError(error);
    } catch (const std::bad_alloc &) {
      throw;
    } catch (const std::exception &e) {
      error = WebServError();
      error.faultMessage = L"Web-service request failed: " + WRENCH::AnsiToUnicode(e.what());
    } catch (...) {
      error = WebServError();
      error.faultMessage = L"Web-service request failed";
    }
  } catch (const std::bad_alloc &) {
    // Memory is short: the text was made before the run.
    error = WebServError();
    error.faultMessage = std::move(outOfMemory_);
  }
  // The runner's record keeps the fault of a redirect it answered before;
  // a request that succeeded in the end reports no fault.
  if (error.code == 0) {
    error = WebServError();
    error.code = 0;
  }
  const int code = error.code;
  {
    std::lock_guard<std::mutex> lock(stateMutex_);
    error_ = std::move(error);
    finished_ = true;
  }
  finishedCv_.notify_all();
  // The last use of this object: the completion may hold its last reference.
  const bool counted = counted_;
  std::function<void()> completion = std::move(completion_);
  if (!notify && code == 0) completion = nullptr;
  try {
    // Ends the count too, so a release that waits for this run goes on.
    host_.Complete(std::move(completion), counted);
  } catch (const std::bad_alloc &) {
    // Nothing to hand it on with: the request has ended for those who wait
    // for it, but its observer is not told.
  }
}

// A redirect is followed only to the same server, at most twice, so the
// session's cookies never go to another host.
void CWebServ::RunFollowingRedirects() {
  // One deadline for the call and its hops.
  if (auto *settings = dynamic_cast<IWebRunnerSettings *>(runner_.get()))
    settings->SetCallStart(std::chrono::steady_clock::now());
  runner_->RunServ();
  WebServError error;
  runner_->GetServError(error);
  if (error.code != kRedirect) return;
  std::wstring addr = runner_->GetServAddr();
  if (addr.empty() && runner_->GetServSession()) addr = runner_->GetServSession()->GetDefaultServAddr();
  auto *redirect = dynamic_cast<IWebRedirect *>(runner_.get());
  for (int hop = 0; redirect && error.code == kRedirect && hop < kMaxRedirects; ++hop) {
    std::string target = RedirectTarget(addr, error.redirectUrl);
    if (target.empty()) return;
    redirect->SetRedirectUrl(target);
    runner_->RunServ();
    runner_->GetServError(error);
  }
}

void CWebServ::Notify() {
  std::lock_guard<std::recursive_mutex> lock(observerMutex_);
  if (observer_) observer_->NotifyWSEvent(this);
}

}  // namespace KEEL::WEB
