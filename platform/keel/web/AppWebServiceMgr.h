// CAppWebServiceMgr: the web-service host, registered as "AppWebServiceMgr".
// It loads the runners of libKvWebService.so and hands out one operation
// object per request, each on a fresh clone of its operation's runner with
// the host's session, service path and time-outs. A request's output is
// read once: its first GetResult takes the result over, freeing the reply
// as it converts it (IWebRunnerSettings::SetReadOnce); a later one returns
// false and gives nothing.
//
// Threads: every operation may be called from any thread. Requests run on
// a small pool of worker threads. Every completion is handed, as one task,
// to the dispatcher of WebHostConfig: the task tells the request's
// observer, then, for a failed request, the web-error observer; neither is
// ever called on the stack of Start. Without a dispatcher the tasks run on
// the host's one completion thread, in completion order, one at a time. A
// program that wants its reactions on its user-interface thread gives a
// dispatcher that posts the task there. The host takes no lock of its own
// while a task runs, so with a dispatcher that runs tasks side by side (or
// one whose slow task runs a nested message loop) a slow callback delays no
// other. Start returns at once unless WebHostConfig::maxQueued requests
// already wait for a worker; then it waits for room.
// ReleaseObject (the registry's shut-down step) ends the threads: the
// requests already started run to their end (within their time-outs), on a
// worker or on a caller's thread (Wait, RunHere), their completions are
// handed on, then the workers and the completion thread are joined. It may
// be called on any thread, the host's own included. On the completion
// thread (a callback or the web-error observer, without a dispatcher) it
// waits for the runs as above, then returns without waiting for the
// completion thread: that thread runs the completions still queued once
// the task in progress has returned, then ends. On a worker (a dispatcher
// that runs tasks at once) it waits for nothing: the workers run the
// requests already queued, hand their completions to the dispatcher and
// end. Released on the completion thread, the host may then be destroyed
// on any thread, that one too: there, the destructor runs the completions
// still queued and frees the engine of the request being told before it
// returns, so that nothing of the host runs on that thread once the task
// has returned (the process may end then). Released on a worker, destroy it on
// another thread (the destructor joins the threads the release left). A
// request started after the release began fails at once without a run,
// synchronous ones (Wait, RunHere) too: code -1, "Web-service request not
// run: the web-service host has stopped". Its completion goes to the
// dispatcher or, while it has not stopped, to the completion thread;
// otherwise nobody is told of it, and StartTold returns false (a manager's
// asynchronous call then returns no handle).
// Destroy the host after every manager and request that uses it (its
// destructor releases it first); tasks still queued in a dispatcher may
// run after that and then tell no web error. The
// library stays loaded until the process ends.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "keel/frame/MgrObject.h"
#include "keel/web/IWebMgr.h"
#include "keel/web/WebServ.h"
#include "keel/web/WebSession.h"
#include "keel/web/WorkerPool.h"

namespace KEEL::WEB {

/// Runs a completion task, now or later, on a thread of its choosing; it
/// must run every task it is given, once.
using WebDispatcher = std::function<void(std::function<void()> task)>;

struct WebHostConfig {
  /// Path of libKvWebService.so (or a name the dynamic loader finds).
  std::string library = "libKvWebService.so";
  /// The default server address, "host:port".
  std::wstring servAddr;
  /// gSOAP time-outs of every request: > 0 seconds, < 0 microseconds, 0
  /// no bound (with recvTimeout and transferTimeout 0, a stalled server is
  /// waited for without end).
  int connectTimeout = 10;
  int sendTimeout = 30;
  int recvTimeout = 60;
  /// The deadline of a whole call (gSOAP transfer_timeout): its wait for
  /// the session, its connection, its request and its reply, however the
  /// server paces its bytes: > 0 seconds, < 0 microseconds, 0 none.
  int transferTimeout = 600;
  /// The largest reply in bytes, after decompression, and the longest one
  /// value (text or binary data); 0 means no limit, as does a negative
  /// maxValueBytes. A reply over either
  /// fails with SOAP_LENGTH. Far above the largest real reply (~105 MB).
  unsigned long long maxReplyBytes = 512ull << 20;
  long maxValueBytes = 256L << 20;
  int workers = 4;
  /// Requests started and waiting for a worker; Start waits while this
  /// many are queued, so callers faster than the server cannot pile up
  /// engines without bound.
  int maxQueued = 128;
  /// Where completions and web errors are reported; empty: the host's
  /// completion thread.
  WebDispatcher dispatcher;
};

class CAppWebServiceMgr : public KEEL::FRAME::CMgrObject, public IWebMgr, private IWebServHost {
 public:
  CAppWebServiceMgr();
  ~CAppWebServiceMgr() override;
  CAppWebServiceMgr(const CAppWebServiceMgr &) = delete;
  CAppWebServiceMgr &operator=(const CAppWebServiceMgr &) = delete;

  /// Loads the runners and starts the threads. False, with `error` saying
  /// why, when the library or its export is missing or already loaded,
  /// when a thread cannot be started, or when memory runs out ("the
  /// web-service host cannot be set up: out of memory", or "" when even
  /// that text found no memory); then the host knows no operation. Never
  /// throws.
  /// Sets the process's heap to keep up to 64 MB of freed memory per heap
  /// mapped, so that large replies are not faulted in again on every call.
  bool Load(const WebHostConfig &config, std::string &error);
  /// Why the last Load failed ("" after a successful one or none): the
  /// cause of every GetWebServ that finds no operation then.
  std::string GetLoadError();
  /// True when the last Load failed because a thread could not be started.
  bool ThreadsFailed();
  /// The service path of one service ("ClashRule", ...) for runners
  /// handed out from now on.
  void SetServicePath(const std::wstring &service, const std::wstring &path);
  IWebSession &Session() { return session_; }

  boost::shared_ptr<IWebServ> GetWebServ(const std::wstring &servName) override;
  void SetWebErrorObserver(IWebErrorObserver *observer) override;
  /// Runs the requests already started to their end and joins the host's
  /// threads; later requests fail at once (see above).
  void ReleaseObject() override;

 private:
  // The web-error observer, shared with queued completions so that they
  // can run after the host is gone.
  // Calls run side by side; replacing the observer waits for the calls in
  // progress on other threads.
  class ErrorReport {
   public:
    void Set(IWebErrorObserver *observer);
    void Report(IWebServ *failed);

   private:
    // A call in progress, on its caller's stack: noting it needs no memory.
    struct Call {
      std::thread::id thread;
      Call *next;
    };
    // Whether a call is in progress on a thread other than `self`.
    bool OthersCalling(std::thread::id self) const;

    std::mutex mutex_;
    std::condition_variable idle_;
    IWebErrorObserver *observer_ = nullptr;
    Call *calling_ = nullptr;
  };

  // Load's work, with mutex_ held.
  bool LoadRunners(const WebHostConfig &config, std::string &error);
  // Starts the workers and, without a dispatcher, the completion thread;
  // why they cannot all be started, or "".
  std::string StartThreads(const WebHostConfig &config);
  CWorkerPool &Workers() override { return *workers_; }
  bool BeginRun() override;
  std::function<void()> MakeCompletion(const boost::shared_ptr<CWebServ> &serv) override;
  bool Complete(std::function<void()> completion, bool counted) override;
  // Ends a run counted by BeginRun.
  void EndRun();

  CWebSession session_;
  WebHostConfig config_;
  std::mutex mutex_;
  std::map<std::wstring, std::unique_ptr<IWebRunner>> runners_;
  std::string loadError_;
  bool threadsFailed_ = false;
  std::map<std::wstring, std::wstring> servicePaths_;
  std::shared_ptr<ErrorReport> errors_;
  std::unique_ptr<CWorkerPool> workers_;
  std::unique_ptr<CWorkerPool> completions_;
  // Held by a hand-on in progress, which may outlast the host.
  std::shared_ptr<const WebDispatcher> dispatcher_;
  // Runs counted from their start until their completion is handed on.
  std::mutex runMutex_;
  std::condition_variable runsEnded_;
  bool released_ = false;
  int running_ = 0;
};

}  // namespace KEEL::WEB
