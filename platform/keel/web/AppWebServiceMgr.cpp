#include "keel/web/AppWebServiceMgr.h"

#include "keel/web/ServicePaths.h"
#include "wrench/ExceptionText.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <list>
#include <new>
#include <string>
#include <system_error>

namespace KEEL::WEB {
namespace {

using GetWebServicesFn = void (*)(std::list<IWebRunner *> &);

// The request whose completion runs on this thread, if any.
thread_local const boost::shared_ptr<CWebServ> *t_completing = nullptr;

// Marks the request whose completion runs, for the length of the task.
class Completing {
 public:
  explicit Completing(const boost::shared_ptr<CWebServ> &serv) : outer_(t_completing) { t_completing = &serv; }
  ~Completing() { t_completing = outer_; }
  Completing(const Completing &) = delete;
  Completing &operator=(const Completing &) = delete;

 private:
  const boost::shared_ptr<CWebServ> *outer_;
};

std::wstring ServiceOf(const std::wstring &servName) { return servName.substr(0, servName.find(L'_')); }

// dlopen reads "$ORIGIN", "$LIB" and "$PLATFORM" in a path as its own
// tokens: a path that holds '$' is opened by its bytes, and dlopen is given
// the open file. Null with the reason ("PATH: REASON") when it cannot load.
void *OpenLibrary(const std::string &path, std::string &error) {
  if (path.find('$') == std::string::npos || path.find('/') == std::string::npos) {
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) error = dlerror();
    return library;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::generic_category().message(errno);
    return nullptr;
  }
  const std::string opened = "/proc/self/fd/" + std::to_string(fd);
  void *library = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::string reason = dlerror();
    if (reason.compare(0, opened.size() + 2, opened + ": ") == 0) reason.erase(0, opened.size() + 2);
    error = path + ": " + reason;
  }
  ::close(fd);
  return library;
}

}  // namespace

CAppWebServiceMgr::CAppWebServiceMgr()
    : CMgrObject(L"AppWebServiceMgr"), servicePaths_(DefaultServicePaths()), errors_(std::make_shared<ErrorReport>()) {}

CAppWebServiceMgr::~CAppWebServiceMgr() {
  // Runs and notifications still queued finish first: on the completion
  // thread they run here, before the destructor returns.
  ReleaseObject();
  workers_.reset();
  completions_.reset();
  // Destroyed in a request's callback that nobody else holds: its engine
  // goes now, so that no code of the host's runs on that thread once the
  // callback has returned (the process may be ending by then). A request
  // that a caller still holds keeps its output for that caller.
  if (t_completing && (*t_completing)->RanBy(*this) && t_completing->use_count() == 1)
    (*t_completing)->ReleaseRunner();
  SetWebErrorObserver(nullptr);
}

bool CAppWebServiceMgr::Load(const WebHostConfig &config, std::string &error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!runners_.empty()) {
    error = "the web-service runners are already loaded";
    return false;
  }
  try {
    if (LoadRunners(config, error)) {
      loadError_.clear();
      return true;
    }
    loadError_ = error;
  } catch (const std::bad_alloc &) {
    // The runners made are gone with LoadRunners; its threads go here.
    workers_.reset();
    completions_.reset();
    try {
      error = "the web-service host cannot be set up: out of memory";
      loadError_ = error;
    } catch (const std::bad_alloc &) {
    }
  }
  return false;
}

std::string CAppWebServiceMgr::GetLoadError() {
  std::lock_guard<std::mutex> lock(mutex_);
  return loadError_;
}

bool CAppWebServiceMgr::LoadRunners(const WebHostConfig &config, std::string &error) {
  // Never closed: runners handed out run the library's code.
  std::string why;
  void *library = OpenLibrary(config.library, why);
  if (!library) {
    error = "cannot load the web-service library: " + why;
    return false;
  }
  auto getWebServices = reinterpret_cast<GetWebServicesFn>(dlsym(library, "GetWebServices"));
  if (!getWebServices) {
    error = "the web-service library " + config.library + " has no GetWebServices";
    return false;
  }
  std::list<IWebRunner *> made;
  // Each runner is deleted unless it was taken over, however this ends.
  struct Made {
    std::list<IWebRunner *> &runners;
    ~Made() {
      for (IWebRunner *r : runners) delete r;
    }
  } owned{made};
  try {
    getWebServices(made);
  } catch (const std::bad_alloc &) {
    throw;
  } catch (const std::exception &e) {
    error = "making the web-service runners failed: " + WRENCH::ExceptionText(e);
    return false;
  }
  // Without its threads the host runs nothing: then it knows no operation.
  const std::string threads = StartThreads(config);
  if (!threads.empty()) {
    threadsFailed_ = true;
    error = "the web-service host's threads cannot be started: " + threads;
    return false;
  }
  threadsFailed_ = false;
  std::map<std::wstring, std::unique_ptr<IWebRunner>> runners;
  for (; !made.empty(); made.pop_front()) {
    std::unique_ptr<IWebRunner> &runner = runners[made.front()->GetServName()];
    runner.reset(made.front());
    made.front() = nullptr;
    runner->SetServSession(&session_);
  }
  if (config.dispatcher) dispatcher_ = std::make_shared<const WebDispatcher>(config.dispatcher);
  config_ = config;
  session_.SetDefaultServAddr(config.servAddr);
  runners_.swap(runners);
  return true;
}

std::string CAppWebServiceMgr::StartThreads(const WebHostConfig &config) {
  std::string failure;
  try {
    workers_.reset(new CWorkerPool(config.workers, config.maxQueued > 0 ? config.maxQueued : 0));
    failure = workers_->Failure();
    if (failure.empty() && !config.dispatcher) {
      completions_.reset(new CWorkerPool(1));
      failure = completions_->Failure();
    }
  } catch (const std::bad_alloc &) {
    failure = std::generic_category().message(ENOMEM);
  }
  if (!failure.empty()) {
    workers_.reset();
    completions_.reset();
  }
  return failure;
}

bool CAppWebServiceMgr::ThreadsFailed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return threadsFailed_;
}

void CAppWebServiceMgr::ReleaseObject() {
  {
    std::lock_guard<std::mutex> lock(runMutex_);
    released_ = true;
  }
  // Workers first: their runs hand completions to the completion thread.
  // On a worker (a dispatcher that runs tasks at once) nothing can be
  // waited for: what is queued may need this very thread. There is no
  // completion thread then.
  if (workers_ && !workers_->Stop()) return;
  {
    // Runs on callers' threads (Wait, RunHere) hand their completions on
    // before the completion thread stops.
    std::unique_lock<std::mutex> lock(runMutex_);
    runsEnded_.wait(lock, [this] { return running_ == 0; });
  }
  // On the completion thread itself (a callback or the web-error observer
  // releasing the host) it runs what is queued once the task returns.
  if (completions_) completions_->Stop();
}

bool CAppWebServiceMgr::BeginRun() {
  std::lock_guard<std::mutex> lock(runMutex_);
  if (released_) return false;
  ++running_;
  return true;
}

void CAppWebServiceMgr::EndRun() {
  std::lock_guard<std::mutex> lock(runMutex_);
  // Told under the lock: the host may go as soon as its release returns.
  if (--running_ == 0) runsEnded_.notify_all();
}

void CAppWebServiceMgr::SetServicePath(const std::wstring &service, const std::wstring &path) {
  std::lock_guard<std::mutex> lock(mutex_);
  servicePaths_[service] = path;
}

boost::shared_ptr<IWebServ> CAppWebServiceMgr::GetWebServ(const std::wstring &servName) {
  IWebRunner *prototype = nullptr;
  std::wstring path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = runners_.find(servName);
    if (it == runners_.end()) return boost::shared_ptr<IWebServ>();
    prototype = it->second.get();
    auto found = servicePaths_.find(ServiceOf(servName));
    if (found != servicePaths_.end()) path = found->second;
  }
  // The engine is built outside the lock: the prototypes are not changed
  // after Load, so cloning one on several threads at once is safe.
  std::unique_ptr<IWebRunner> clone(prototype->Clone());
  if (!clone) return boost::shared_ptr<IWebServ>();
  clone->SetServPath(path);
  // Clones do not inherit time-outs.
  clone->SetConnectTimeout(config_.connectTimeout);
  clone->SetSendTimeout(config_.sendTimeout);
  clone->SetRecvTimeout(config_.recvTimeout);
  if (auto *settings = dynamic_cast<IWebRunnerSettings *>(clone.get())) {
    settings->SetTransferTimeout(config_.transferTimeout);
    settings->SetReplyLimits(config_.maxReplyBytes, config_.maxValueBytes);
    // Each request's result is taken once, by its manager's response: the
    // reply is freed as it is converted, so the two are not held in full at
    // the same time.
    settings->SetReadOnce(true);
  }
  return boost::shared_ptr<IWebServ>(new CWebServ(std::move(clone), *this));
}

bool CAppWebServiceMgr::ErrorReport::OthersCalling(std::thread::id self) const {
  for (const Call *call = calling_; call; call = call->next)
    if (call->thread != self) return true;
  return false;
}

void CAppWebServiceMgr::ErrorReport::Set(IWebErrorObserver *observer) {
  std::unique_lock<std::mutex> lock(mutex_);
  observer_ = observer;
  // A call on this thread (the observer replacing itself) is not waited for.
  const std::thread::id self = std::this_thread::get_id();
  idle_.wait(lock, [&] { return !OthersCalling(self); });
}

void CAppWebServiceMgr::ErrorReport::Report(IWebServ *failed) {
  Call call{std::this_thread::get_id(), nullptr};
  IWebErrorObserver *observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    observer = observer_;
    if (!observer) return;
    call.next = calling_;
    calling_ = &call;
  }
  struct Done {
    ErrorReport &report;
    Call &call;
    ~Done() {
      {
        std::lock_guard<std::mutex> lock(report.mutex_);
        Call **at = &report.calling_;
        while (*at != &call) at = &(*at)->next;
        *at = call.next;
      }
      report.idle_.notify_all();
    }
  } done{*this, call};
  observer->OnWebError(failed);
}

void CAppWebServiceMgr::SetWebErrorObserver(IWebErrorObserver *observer) { errors_->Set(observer); }

std::function<void()> CAppWebServiceMgr::MakeCompletion(const boost::shared_ptr<CWebServ> &serv) {
  std::shared_ptr<ErrorReport> errors = errors_;
  return [serv, errors] {
    Completing completing(serv);
    serv->Notify();
    if (serv->Failed()) errors->Report(serv.get());
  };
}

bool CAppWebServiceMgr::Complete(std::function<void()> completion, bool counted) {
  // The count ends however the hand-on goes.
  struct Count {
    CAppWebServiceMgr *host;
    void End() {
      if (host) host->EndRun();
      host = nullptr;
    }
    ~Count() { End(); }
  } count{counted ? this : nullptr};
  if (!completion) return true;
  // Ended once it is queued: the completion thread stops only after that.
  // No completion thread once the destructor has begun to run the last
  // completions on it.
  if (!dispatcher_) return completions_ && completions_->Post(std::move(completion));
  // Ended before: a dispatcher that runs the task at once may release the
  // host in it. The dispatcher is held for the call, as the host may go
  // once the count has ended.
  std::shared_ptr<const WebDispatcher> dispatcher = dispatcher_;
  count.End();
  (*dispatcher)(std::move(completion));
  return true;
}

}  // namespace KEEL::WEB
