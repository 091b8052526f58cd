// CWebServ: one request of one operation on its own runner (a fresh clone).
// Start posts the run to the host's workers (once the host has been
// released, or when there is no memory to hand it to them, the request
// fails at once and its completion is handed on as usual; StartTold says
// whether anyone will run it); Wait runs a request that no worker has taken
// yet on the waiting thread; RunHere runs it on the caller's thread without
// posting it, or, once the host has been released, fails it at once as
// Start does. The host counts every run from its start until its
// completion is handed on (BeginRun), so that its release waits for the
// runs on callers' threads too. When the run has ended the host hands the
// completion to its dispatcher, which tells the observer (Notify) and
// then, for a failed request, the host's web-error observer; after RunHere
// only a failed request is handed on. The completion is made when the
// request starts, so that a run that finds no memory (its error record
// says so) still hands it on. Start and RunHere throw std::bad_alloc only
// when there is no memory to make the completion (the request has not
// started then), and Start also when it cannot hand on the completion of
// a request it failed at once (its observer is not told).
#pragma once

#include <boost/enable_shared_from_this.hpp>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "keel/web/HttpUrl.h"
#include "keel/web/IWebServ.h"

namespace KEEL::WEB {

class CWorkerPool;
class CWebServ;

/// What a request needs of its host.
class IWebServHost {
 public:
  virtual CWorkerPool &Workers() = 0;
  /// Counts a run from its start until its completion is handed on, so
  /// that the host's release waits for it; false, counting nothing, once
  /// the host runs no request.
  virtual bool BeginRun() = 0;
  /// The completion of `serv`: its Notify, then the web error of a failed
  /// request.
  virtual std::function<void()> MakeCompletion(const boost::shared_ptr<CWebServ> &serv) = 0;
  /// Hands on a completion from MakeCompletion once its run has ended
  /// (empty: nothing to hand on); `counted` ends the count of BeginRun,
  /// whatever becomes of the completion. False when nobody will run it
  /// (the host has stopped and has no dispatcher).
  virtual bool Complete(std::function<void()> completion, bool counted) = 0;

 protected:
  ~IWebServHost() = default;
};

class CWebServ : public IWebServ,
                 public IWebServRunHere,
                 public IWebServStartTold,
                 public boost::enable_shared_from_this<CWebServ> {
 public:
  CWebServ(std::unique_ptr<IWebRunner> runner, IWebServHost &host);
  ~CWebServ() override;

  void SetObserver(IWSObserver *observer, int key) override;
  WebServError &GetServError(WebServError &out) override;
  bool IsFinished() override;
  std::wstring GetServName() override;
  IInput *GetInput() override;
  IOutput *GetOutput() override;
  void Start() override;
  void Wait() override;
  void RunHere() override;
  bool StartTold() override;

  /// Tells the observer of the completion; called by the host's dispatch.
  void Notify();
  /// Whether the request has ended and failed; needs no memory.
  bool Failed();
  /// Whether `host` runs this request.
  bool RanBy(const IWebServHost &host) const { return &host_ == &host; }
  /// Frees the runner (its engine) of a request that has ended; its input
  /// and output are null from then on. For a host destroyed in the
  /// request's own callback.
  void ReleaseRunner();

 private:
  /// Makes what a run needs to end without memory: its completion and
  /// the text of that error. Called with stateMutex_ held.
  void Prepare();
  /// Whether this thread takes the run; true once only.
  bool Claim();
  /// Finishes a request claimed by this thread that nobody runs as a
  /// failure: the host has stopped, or (`outOfMemory`) it could not be
  /// handed to a worker. False when nobody will be told of it.
  bool Refuse(bool outOfMemory);
  /// Runs the request and records how it ended; hands the completion to
  /// the host, without `notify` only a failure.
  void Run(bool notify = true);
  void RunFollowingRedirects();

  std::unique_ptr<IWebRunner> runner_;
  IWebServHost &host_;
  const std::wstring name_;

  std::mutex stateMutex_;
  std::condition_variable finishedCv_;
  bool started_ = false;
  bool claimed_ = false;  // a worker or the waiting thread runs it, or it is refused
  bool counted_ = false;  // the host counts its run (BeginRun)
  bool finished_ = false;
  WebServError error_;
  // Made before the run (Prepare), taken when it ends.
  std::function<void()> completion_;
  std::wstring outOfMemory_;

  // Held while the observer is called, so that SetObserver waits for a
  // notification in progress.
  std::recursive_mutex observerMutex_;
  IWSObserver *observer_ = nullptr;
};

}  // namespace KEEL::WEB
