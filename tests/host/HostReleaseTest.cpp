// The host's release from any thread: from a callback or the web-error
// observer on the host's own threads (the completion thread, or a worker
// through a dispatcher that runs tasks at once), while calls run on their
// callers' threads, and while 8 threads start calls. Nothing aborts, and
// every call that was started and promised a callback gets exactly one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "KvWebServiceManager.h"
#include "LoopbackServer.h"
#include "QueryLog.h"
#include "keel/web/AppWebServiceMgr.h"
#include "keel/web/WebServ.h"
#include "keel/web/WorkerPool.h"

namespace kv::test {
namespace {

using KEEL::KVWEBSERVICE::StClashRule;
using KEEL::WEB::CAppWebServiceMgr;
using KEEL::WEB::IWebServ;
using KVWEBSERVICEMANAGER::CLASHRULE::CClashRuleMgr;
using KVWEBSERVICEMANAGER::CLASHRULE::IClashRuleQuery;
using Rules = boost::shared_ptr<MOXAPP::IMOXUserDataArray<StClashRule>>;

std::string FaultReply() {
  return LoopbackServer::Http(500, LoopbackServer::Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                                                            "<faultstring>refused</faultstring></SOAP-ENV:Fault>"));
}

std::string SessionReply() {
  return LoopbackServer::Http(
      200,
      LoopbackServer::Envelope("<ns:listClashRulesResponse xmlns:ns=\"http://clash.ws.ruvu/\">"
                               "<return><ruleId>r1</ruleId></return></ns:listClashRulesResponse>"),
      "Set-Cookie: JSESSIONID=s1; Path=/\r\n");
}

// Waits on the calling thread until `done` holds or `guard` has passed.
bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds guard = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + guard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Answers each connection's request, each on a thread of its own, once the
// test has opened as many answers as its place in the order of arrival: a
// call holds there until the test lets it go. The first request gets the
// session (a list of rules and a session cookie), later ones a fault.
class HeldServer {
 public:
  HeldServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr *>(&addr), len) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
      throw std::runtime_error("held server: cannot listen");
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~HeldServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptor_.join();
    for (std::thread &t : answers_) t.join();
    ::close(listenFd_);
  }
  std::wstring Address() const { return L"127.0.0.1:" + std::to_wstring(port_); }
  /// Whether `n` requests had arrived before the guard ran out.
  bool WaitArrived(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return arrived_ >= n; });
  }
  /// Lets the first `n` requests (in order of arrival) be answered.
  void Open(int n) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      opened_ = n;
    }
    changed_.notify_all();
  }

 private:
  void Accept() {
    for (;;) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) {
        ::close(fd);
        return;
      }
      answers_.emplace_back([this, fd] { Answer(fd); });
    }
  }
  void Answer(int fd) {
    RecordedRequest request;
    if (ReadHttpMessage(fd, request)) {
      std::unique_lock<std::mutex> lock(mutex_);
      const int place = arrived_++;
      changed_.notify_all();
      changed_.wait(lock, [&] { return stopping_ || opened_ > place; });
      lock.unlock();
      const std::string reply = place == 0 ? SessionReply() : FaultReply();
      for (size_t sent = 0; sent < reply.size();) {
        const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
    }
    ::close(fd);
  }

  int listenFd_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  int arrived_ = 0;
  int opened_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> answers_;
};

// Counts the calls of the web-error observer, by request.
class WebErrors : public KEEL::WEB::IWebErrorObserver {
 public:
  void OnWebError(IWebServ *failed) override {
    std::function<void()> act;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++calls_[failed];
      ++total_;
      act.swap(onFirst);
    }
    if (act) act();
  }
  int Total() {
    std::lock_guard<std::mutex> lock(mutex_);
    return total_;
  }
  int Of(IWebServ *serv) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = calls_.find(serv);
    return it == calls_.end() ? 0 : it->second;
  }
  /// Run on the first call, on its thread.
  std::function<void()> onFirst;

 private:
  std::mutex mutex_;
  std::map<IWebServ *, int> calls_;
  int total_ = 0;
};

// Logs every callback; the first one runs `onFirst` on its thread.
class ActingLog : public QueryLog<IClashRuleQuery> {
 public:
  void OnServiceListClashRules(void *handle, Rules &result) override {
    QueryLog<IClashRuleQuery>::OnServiceListClashRules(handle, result);
    std::function<void()> act;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      act.swap(onFirst);
    }
    if (act) act();
  }
  std::function<void()> onFirst;

 private:
  std::mutex mutex_;
};

// A host on the heap, so that a callback may destroy it.
std::unique_ptr<CAppWebServiceMgr> LoadHost(const std::wstring &addr, KEEL::WEB::WebDispatcher dispatcher,
                                            int workers = 4) {
  std::unique_ptr<CAppWebServiceMgr> host(new CAppWebServiceMgr);
  KEEL::WEB::WebHostConfig config;
  config.library = KV_WEBSERVICE_LIBRARY;
  config.servAddr = addr;
  config.recvTimeout = 30;
  config.workers = workers;
  config.dispatcher = std::move(dispatcher);
  std::string error;
  if (!host->Load(config, error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  KEEL::FRAME::RegisterManager(host.get());
  return host;
}

void Drop(std::unique_ptr<CAppWebServiceMgr> &host) {
  if (!host) return;
  KEEL::FRAME::UnregisterManager(host.get());
  host.reset();
}

void RunsTasksAtOnce(std::function<void()> task) { task(); }

// A callback or the web-error observer releases the host on the thread
// the host runs it on, and may destroy it there (on the completion thread)
// or have it destroyed on the test's thread as soon as the release has
// returned. Every call started before gets its one callback, with the
// web error of its failure; none aborts, none touches the host once gone.
TEST(HostRelease, AReleaseOnTheHostsOwnThreadEndsTheHost) {
  enum class Then { kNothing, kDestroyThere, kDestroyOnTheTestsThread };
  const struct {
    const char *name;
    bool atOnce;         // a dispatcher that runs tasks at once (on a worker), else the completion thread
    bool fromWebError;  // the web-error observer releases, else a callback
    Then then;
  } kTests[] = {
      {"completion thread, callback", false, false, Then::kNothing},
      {"completion thread, web-error observer", false, true, Then::kNothing},
      {"completion thread, callback destroys the host", false, false, Then::kDestroyThere},
      {"completion thread, web-error observer destroys the host", false, true, Then::kDestroyThere},
      {"completion thread, host destroyed at once elsewhere", false, false, Then::kDestroyOnTheTestsThread},
      {"worker, callback", true, false, Then::kNothing},
      {"worker, web-error observer", true, true, Then::kNothing},
      {"worker, host destroyed at once elsewhere", true, false, Then::kDestroyOnTheTestsThread},
  };
  const int kCalls = 6;
  const int kRounds = 5;
  LoopbackServer server;
  server.SetDefaultReply(FaultReply());
  server.SetRecording(false);
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(round);
      // Declared before the host and the manager: they outlive the last
      // completion.
      WebErrors errors;
      ActingLog log;
      std::unique_ptr<CAppWebServiceMgr> host =
          LoadHost(L"127.0.0.1:" + std::to_wstring(server.Port()), t.atOnce ? RunsTasksAtOnce : nullptr);
      ASSERT_TRUE(host);
      host->SetWebErrorObserver(&errors);
      CClashRuleMgr rules;
      std::atomic<bool> released{false};
      std::thread::id actedOn;
      CAppWebServiceMgr *raw = host.get();
      // The manager finds the host by name while it starts a call: the
      // host goes only once every call has started.
      std::atomic<bool> allStarted{false};
      auto act = [&] {
        actedOn = std::this_thread::get_id();
        WaitFor([&] { return allStarted.load(); });
        raw->ReleaseObject();
        if (t.then == Then::kDestroyThere) Drop(host);
        released = true;
      };
      (t.fromWebError ? errors.onFirst : log.onFirst) = act;
      std::vector<void *> handles;
      for (int i = 0; i < kCalls; ++i) {
        void *handle = rules.ServiceListClashRules(&log);
        if (handle) handles.push_back(handle);
      }
      allStarted = true;
      ASSERT_FALSE(handles.empty());
      ASSERT_TRUE(WaitFor([&] { return released.load(); }));
      if (t.then == Then::kDestroyOnTheTestsThread) Drop(host);
      EXPECT_NE(actedOn, std::this_thread::get_id());
      // The calls started before the release all end with their callback.
      ASSERT_TRUE(WaitFor([&] { return rules.PendingRequests() == 0; }));
      Drop(host);
      const std::vector<LoggedCall> calls = log.Calls();
      std::map<void *, int> told;
      for (const LoggedCall &call : calls) {
        ++told[call.handle];
        ASSERT_NE(call.holder, nullptr);
        EXPECT_FALSE(call.holder->GetState());
      }
      for (void *handle : handles) EXPECT_EQ(told[handle], 1);
      EXPECT_EQ(calls.size(), handles.size());
      // A destroyed host tells no web error of the completions after it.
      if (t.then != Then::kDestroyThere) EXPECT_EQ(errors.Total(), static_cast<int>(handles.size()));
    }
  }
}

// A call that runs on its caller's thread while the host is released, its
// worker busy with a stalled call: a started call the waiting thread runs,
// and a synchronous call. It ends after the release began (after the
// release would have returned, were it not to wait for it), and its
// observer and the web-error observer are told once each. Released on
// another thread, the release returns once every call has been told (or
// handed to the dispatcher); released by the stalled call's callback on
// the completion thread, it returns once the call has ended, and the
// callbacks follow there. A call started meanwhile gets a handle and one
// callback.
TEST(HostRelease, ACallRunOnItsCallersThreadDuringAReleaseIsToldOnce) {
  const struct {
    const char *name;
    bool synchronous;   // a manager's synchronous call, else Start and Wait
    bool dispatcher;    // a dispatcher that queues tasks, else the completion thread
    bool fromCallback;  // the stalled call's callback releases the host, else another thread
  } kTests[] = {
      {"Start, then Wait on another thread", false, false, false},
      {"synchronous call", true, false, false},
      {"Start, then Wait on another thread; released by a callback", false, false, true},
      {"synchronous call; released by a callback", true, false, true},
      {"Start, then Wait on another thread; dispatcher", false, true, false},
      {"synchronous call; dispatcher", true, true, false},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    HeldServer server;
    KEEL::WEB::CWorkerPool queue(1);
    WebErrors errors;
    QueryLog<IClashRuleQuery> lateLog;
    CClashRuleMgr rules;
    struct Observer : KEEL::WEB::IWSObserver {
      void NotifyWSEvent(IWebServ *) override {
        ++calls;
        std::function<void()> act;
        act.swap(onFirst);
        if (act) act();
      }
      std::atomic<int> calls{0};
      std::function<void()> onFirst;
    } observer, stalledObserver;
    KEEL::WEB::WebDispatcher dispatcher;
    if (t.dispatcher) dispatcher = [&queue](std::function<void()> task) { queue.Post(std::move(task)); };
    std::unique_ptr<CAppWebServiceMgr> host = LoadHost(server.Address(), dispatcher, 1);
    ASSERT_TRUE(host);
    // The session is made first, so that the calls below go side by side.
    server.Open(1);
    Rules result;
    rules.ServiceListClashRules(result);
    ASSERT_TRUE(result && result->GetState());
    host->SetWebErrorObserver(&errors);

    boost::shared_ptr<IWebServ> waited;
    std::atomic<bool> releaseReturned{false};
    // What the release had seen through when it returned.
    bool endedAtRelease = false;
    int toldAtRelease = 0;
    auto release = [&] {
      host->ReleaseObject();
      endedAtRelease = !waited || waited->IsFinished();
      toldAtRelease = errors.Total();
      releaseReturned = true;
    };
    if (t.fromCallback) stalledObserver.onFirst = release;

    // The one worker holds a call at the server.
    boost::shared_ptr<IWebServ> stalled = host->GetWebServ(L"ClashRule_listClashRules");
    ASSERT_NE(stalled, nullptr);
    stalled->SetObserver(&stalledObserver, 5);
    stalled->Start();
    ASSERT_TRUE(server.WaitArrived(2));

    std::thread caller;
    result.reset();
    if (t.synchronous) {
      caller = std::thread([&] { rules.ServiceListClashRules(result); });
    } else {
      waited = host->GetWebServ(L"ClashRule_listClashRules");
      ASSERT_NE(waited, nullptr);
      waited->SetObserver(&observer, 5);
      auto *told = dynamic_cast<KEEL::WEB::IWebServStartTold *>(waited.get());
      ASSERT_NE(told, nullptr);
      ASSERT_TRUE(told->StartTold());
      caller = std::thread([&] { waited->Wait(); });
    }
    EXPECT_TRUE(server.WaitArrived(3)) << "the call runs on its caller's thread";

    std::thread releasing;
    if (!t.fromCallback) releasing = std::thread(release);
    server.Open(2);  // the worker's call ends
    // A release that does not wait for the caller's call returns now.
    WaitFor([&] { return releaseReturned.load(); }, std::chrono::seconds(1));
    void *late = rules.ServiceListClashRules(&lateLog);
    EXPECT_NE(late, nullptr);
    server.Open(4);  // the caller's call ends, and the late one, were it run
    caller.join();
    if (releasing.joinable()) releasing.join();
    EXPECT_TRUE(WaitFor([&] { return releaseReturned.load(); }));
    EXPECT_TRUE(endedAtRelease);
    if (!t.dispatcher && !t.fromCallback) EXPECT_EQ(toldAtRelease, 3) << "every call is told before the release returns";
    queue.Stop();  // the dispatcher's tasks, before the host goes
    Drop(host);

    EXPECT_EQ(stalledObserver.calls, 1);
    IWebServ *call = waited.get();
    if (t.synchronous) {
      ASSERT_NE(result, nullptr);
      EXPECT_FALSE(result->GetState());
    } else {
      EXPECT_TRUE(waited->IsFinished());
      EXPECT_EQ(observer.calls, 1);
      EXPECT_EQ(errors.Of(call), 1);
    }
    EXPECT_EQ(errors.Total(), 3) << "the stalled, the caller's and the late call each fail once";
    const std::vector<LoggedCall> lateCalls = lateLog.Calls();
    ASSERT_EQ(lateCalls.size(), 1u);
    EXPECT_EQ(lateCalls[0].handle, late);
    ASSERT_NE(lateCalls[0].holder, nullptr);
    EXPECT_FALSE(lateCalls[0].holder->GetState());
    EXPECT_EQ(rules.PendingRequests(), 0u);
  }
}

// 8 threads start calls while the host is released, on the test's thread
// or by the first callback: each call that got a handle gets exactly one
// callback, and one without a handle none.
TEST(HostRelease, CallsStartedOn8ThreadsDuringAReleaseAreToldOnce) {
  const struct {
    const char *name;
    int dispatcher;     // 0 the completion thread, 1 a pool side by side, 2 at once
    bool fromCallback;  // the first callback releases the host, else the test's thread
  } kTests[] = {
      {"completion thread", 0, false},
      {"dispatcher side by side", 1, false},
      {"dispatcher at once", 2, false},
      {"completion thread, released by a callback", 0, true},
      {"dispatcher at once, released by a callback", 2, true},
  };
  const int kThreads = 8;
  const int kCallsEach = 12;
  LoopbackServer server;
  server.SetDefaultReply(FaultReply());
  server.SetRecording(false);
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      KEEL::WEB::CWorkerPool deliveries(3);
      ActingLog log;
      KEEL::WEB::WebDispatcher dispatcher;
      if (t.dispatcher == 1)
        dispatcher = [&deliveries](std::function<void()> task) { deliveries.Post(std::move(task)); };
      else if (t.dispatcher == 2)
        dispatcher = RunsTasksAtOnce;
      std::unique_ptr<CAppWebServiceMgr> host = LoadHost(L"127.0.0.1:" + std::to_wstring(server.Port()), dispatcher);
      ASSERT_TRUE(host);
      CClashRuleMgr rules;
      std::mutex mutex;
      std::vector<void *> handles;
      std::atomic<int> started{0};
      std::atomic<bool> released{false};
      CAppWebServiceMgr *raw = host.get();
      if (t.fromCallback) {
        log.onFirst = [&] {
          raw->ReleaseObject();
          released = true;
        };
      }
      std::vector<std::thread> starters;
      for (int i = 0; i < kThreads; ++i) {
        starters.emplace_back([&] {
          for (int n = 0; n < kCallsEach; ++n) {
            void *handle = rules.ServiceListClashRules(&log);
            ++started;
            if (!handle) continue;
            std::lock_guard<std::mutex> lock(mutex);
            handles.push_back(handle);
          }
        });
      }
      if (!t.fromCallback) {
        WaitFor([&] { return started.load() >= kThreads * kCallsEach / 4; });
        host->ReleaseObject();
      }
      for (std::thread &s : starters) s.join();
      EXPECT_TRUE(WaitFor([&] { return released.load() || !t.fromCallback; }));
      ASSERT_TRUE(WaitFor([&] { return rules.PendingRequests() == 0; }));
      deliveries.Stop();
      Drop(host);
      std::map<void *, int> told;
      for (const LoggedCall &call : log.Calls()) ++told[call.handle];
      for (void *handle : handles) EXPECT_EQ(told[handle], 1);
      EXPECT_EQ(log.Calls().size(), handles.size());
    }
  }
}

// What a host destroyed by its web-error observer on the completion thread
// left behind when the destruction returned (still in that call).
struct LeftByHost {
  int told = 0;          // requests whose web error was told by then
  int requests = 0;      // of them, those not yet freed, the one being told among them
  bool engine = false;   // the engine of the request being told
};

// Starts `calls` failing calls; the first web error releases and destroys
// the host. Returns once that call has returned.
LeftByHost DestroyHostInItsWebError(int calls, int workers) {
  LoopbackServer server;
  server.SetDefaultReply(FaultReply());
  server.SetRecording(false);
  std::unique_ptr<CAppWebServiceMgr> host = LoadHost(L"127.0.0.1:" + std::to_wstring(server.Port()), nullptr, workers);
  if (!host) return {};
  CClashRuleMgr rules;
  ActingLog log;
  std::mutex mutex;
  std::vector<boost::weak_ptr<KEEL::WEB::CWebServ>> told;
  std::atomic<bool> allStarted{false};
  std::atomic<bool> destroyed{false};
  LeftByHost left;
  // Every failed call notes its request; the first destroys the host.
  std::function<void()> first = [&] {
    WaitFor([&] { return allStarted.load(); });
    host->ReleaseObject();
    Drop(host);
    std::lock_guard<std::mutex> lock(mutex);
    left.told = static_cast<int>(told.size());
    for (const auto &serv : told) left.requests += serv.expired() ? 0 : 1;
    left.engine = !told.empty() && told.front().lock() && told.front().lock()->GetOutput();
  };
  struct Noting : KEEL::WEB::IWebErrorObserver {
    std::function<void(IWebServ *)> note;
    void OnWebError(IWebServ *failed) override { note(failed); }
  } noting;
  noting.note = [&](IWebServ *failed) {
    bool isFirst;
    {
      std::lock_guard<std::mutex> lock(mutex);
      isFirst = told.empty();
      told.push_back(dynamic_cast<KEEL::WEB::CWebServ &>(*failed).shared_from_this());
    }
    if (isFirst) {
      first();
      destroyed = true;
    }
  };
  host->SetWebErrorObserver(&noting);
  for (int i = 0; i < calls; ++i) rules.ServiceListClashRules(&log);
  allStarted = true;
  WaitFor([&] { return destroyed.load(); });
  return left;
}

// A host destroyed by its web-error observer on the completion thread runs
// the completions still queued and frees every request's engine, the one
// being told included, before its destruction returns: nothing of the host
// is left to that thread once the call returns. A process that ends right
// then (as a forked child, 20 times) ends cleanly.
TEST(HostRelease, AHostDestroyedOnItsCompletionThreadLeavesNothingToIt) {
  // A child is forked while this process runs no other thread (the thread
  // sanitizer would refuse threads in the child otherwise).
  const bool alone = WaitFor([] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator()) == 1;
  }, std::chrono::seconds(10));
  for (int round = 0; alone && round < 20; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      DestroyHostInItsWebError(16, 1 + round % 4);
      std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const LeftByHost left = DestroyHostInItsWebError(8, 2);
  EXPECT_EQ(left.told, 8);
  EXPECT_EQ(left.requests, 1);
  EXPECT_FALSE(left.engine);
  if (!alone) GTEST_SKIP() << "other threads ran: no child was forked";
}

// A caller that waited for its request and took its output keeps reading
// it while the web-error observer releases and destroys the host on the
// completion thread: the engine of a request a caller holds stays.
TEST(HostRelease, ACallersOutputOutlivesAHostDestroyedInItsWebError) {
  LoopbackServer server;
  server.SetDefaultReply(FaultReply());
  server.SetRecording(false);
  std::unique_ptr<CAppWebServiceMgr> host = LoadHost(L"127.0.0.1:" + std::to_wstring(server.Port()), nullptr, 2);
  ASSERT_TRUE(host);
  std::atomic<bool> taken{false}, destroyed{false};
  struct Destroying : KEEL::WEB::IWebErrorObserver {
    std::function<void()> destroy;
    void OnWebError(IWebServ *) override { destroy(); }
  } destroying;
  destroying.destroy = [&] {
    WaitFor([&] { return taken.load(); });
    host->ReleaseObject();
    Drop(host);
    destroyed = true;
  };
  host->SetWebErrorObserver(&destroying);
  boost::shared_ptr<IWebServ> request = host->GetWebServ(L"ClashRule_listClashRules");
  ASSERT_TRUE(request);
  request->Start();
  request->Wait();
  KEEL::WEB::IOutput *out = request->GetOutput();
  ASSERT_TRUE(out);
  taken = true;
  ASSERT_TRUE(WaitFor([&] { return destroyed.load(); }));
  EXPECT_EQ(request->GetOutput(), out);
  EXPECT_STRNE(typeid(*out).name(), "");  // under AddressSanitizer, a freed output is reported here
}

}  // namespace
}  // namespace kv::test
