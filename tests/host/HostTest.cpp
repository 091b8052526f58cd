// The web-service host without a server: loading, unknown operations,
// where redirects may lead, and a run that throws.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <string>
#include <vector>

#include "AllocationFailure.h"
#include "keel/web/AppWebServiceMgr.h"
#include "keel/web/WebServ.h"
#include "keel/web/WorkerPool.h"
#include "wrench/TextConvert.h"

namespace {

using namespace KEEL::WEB;

// Waits until `done` holds (a hang guard, not a timing check).
bool WaitForTrue(const std::function<bool()> &done) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > guard) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(WebHost, LoadFailuresAreClearErrors) {
  struct Case {
    const char *name;
    std::string library;
    const char *message;
  } cases[] = {
      {"missing library", "/nonexistent/libKvWebService.so", "cannot load the web-service library"},
      {"library without the export", KV_WRENCH_LIBRARY, "has no GetWebServices"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CAppWebServiceMgr host;
    WebHostConfig config;
    config.library = c.library;
    std::string error;
    EXPECT_FALSE(host.Load(config, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(host.GetWebServ(L"ClashRule_listClashRules"), nullptr);
  }
}

// Each allocation of Load's on its thread fails in turn: Load returns
// false and says why in words (no exception name), throws nothing, and the
// host knows no operation; a Load whose failure it could do without
// works.
TEST(WebHost, ALoadWithoutMemoryFailsAndSaysWhy) {
  bool failed = true;
  for (std::size_t n = 1; failed; ++n) {
    ASSERT_LT(n, 100000u) << "Load never passes its allocations";
    SCOPED_TRACE("allocation " + std::to_string(n));
    CAppWebServiceMgr host;
    WebHostConfig config;
    config.library = KV_WEBSERVICE_LIBRARY;
    std::string error;
    bool loaded = false, threw = false;
    kv::test::FailAllocation(n);
    try {
      loaded = host.Load(config, error);
    } catch (...) {
      threw = true;
    }
    failed = kv::test::AllocationFailed();
    kv::test::FailAllocation(0);
    EXPECT_FALSE(threw);
    if (loaded) {
      EXPECT_NE(host.GetWebServ(L"ClashRule_listClashRules"), nullptr);
      continue;
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(host.GetWebServ(L"ClashRule_listClashRules"), nullptr);
    EXPECT_EQ(host.GetLoadError(), error);
    const bool said = error == "the web-service host cannot be set up: out of memory" ||
                      error == "the web-service host's threads cannot be started: Cannot allocate memory";
    EXPECT_TRUE(said) << error;
  }
}

TEST(WebHost, HandsOutAFreshOperationObjectPerRequest) {
  CAppWebServiceMgr host;
  WebHostConfig config;
  config.library = KV_WEBSERVICE_LIBRARY;
  std::string error;
  ASSERT_TRUE(host.Load(config, error)) << error;
  EXPECT_FALSE(host.Load(config, error));

  boost::shared_ptr<IWebServ> a = host.GetWebServ(L"ClashRule_listClashRules");
  boost::shared_ptr<IWebServ> b = host.GetWebServ(L"ClashRule_listClashRules");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(a->GetInput(), b->GetInput());
  EXPECT_EQ(a->GetServName(), L"ClashRule_listClashRules");
  EXPECT_FALSE(a->IsFinished());
  WebServError e;
  EXPECT_EQ(a->GetServError(e).code, -1);
  EXPECT_EQ(host.GetWebServ(L"ClashRule_noSuchOperation"), nullptr);
  EXPECT_EQ(host.GetWebServ(L"test"), nullptr);
}

// The location is parsed once and the engine gets the URL rebuilt from
// what the parser found: never a text it could read another host from.
TEST(WebHost, RedirectsAreFollowedOnlyToTheSameServer) {
  struct Case {
    const char *location;
    const char *target;
  } cases[] = {
      {"http://srv:8080/RUVU/x", "http://srv:8080/RUVU/x"},
      {"HTTP://SRV:8080/RUVU/x", "http://srv:8080/RUVU/x"},
      {"http://srv:08080/RUVU/x", "http://srv:8080/RUVU/x"},
      {"http://srv:8080", "http://srv:8080/"},
      {"/RUVU/moved?a=1", "http://srv:8080/RUVU/moved?a=1"},
      {"/", "http://srv:8080/"},
      {"http://srv:8080/RUVU/x;jsessionid=ABC?a=1", "http://srv:8080/RUVU/x;jsessionid=ABC?a=1"},
      // "@" in path, query or fragment stays on this server, encoded.
      {"http://srv:8080/x@other/stolen", "http://srv:8080/x%40other/stolen"},
      {"http://srv:8080/x?y@other/", "http://srv:8080/x?y%40other/"},
      {"http://srv:8080/x#@other/", "http://srv:8080/x"},
      {"/x@other:8080/stolen", "http://srv:8080/x%40other:8080/stolen"},
      // Other servers, user info, forms the engine would read otherwise.
      {"http://srv:8081/RUVU/x", ""},
      {"http://srv/RUVU/x", ""},
      {"http://other:8080/RUVU/x", ""},
      {"https://srv:8080/RUVU/x", ""},
      {"ftp://srv:8080/RUVU/x", ""},
      {"http://user@srv:8080/RUVU/x", ""},
      {"http://user:pw@srv:8080/RUVU/x", ""},
      {"http://@srv:8080/RUVU/x", ""},
      {"http://srv:8080@other/x", ""},
      {"http://srv:8080\\@other/x", ""},
      {"http:\\\\srv:8080\\x", ""},
      {"/\\other/x", ""},
      {"//other/RUVU/x", ""},
      {"//srv:8080/RUVU/x", ""},
      {"http:/srv:8080/x", ""},
      {"http:srv:8080/x", ""},
      {"http://srv:8080:80/x", ""},
      {"http://srv:99999/x", ""},
      {"http://srv:8080/x y", ""},
      {"http://srv:8080/x\r\nHost: other", ""},
      {"RUVU/relative", ""},
      {"?a=1", ""},
      {"", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.location);
    EXPECT_EQ(RedirectTarget(L"srv:8080", c.location), c.target);
    // The runner reads the target as the host checked it.
    HttpUrl url;
    if (*c.target) EXPECT_TRUE(ParseHttpUrl(c.target, url) && url.Text() == c.target);
  }
  EXPECT_EQ(RedirectTarget(L"srv", "http://srv:80/x"), "http://srv:80/x");
  EXPECT_EQ(RedirectTarget(L"build_srv-01.site.example:8080", "/x"), "http://build_srv-01.site.example:8080/x");
  EXPECT_EQ(RedirectTarget(L"10.20.30.40:8080", "/x"), "http://10.20.30.40:8080/x");
  EXPECT_EQ(RedirectTarget(L"SRV", "http://srv/x"), "http://srv:80/x");
  // An empty port is the scheme's (RFC 3986); the server address "srv:" is refused.
  EXPECT_EQ(RedirectTarget(L"srv", "http://srv:/x"), "http://srv:80/x");
  EXPECT_EQ(RedirectTarget(L"srv:", "http://srv:/x"), "");
  // Only a name has an absolute form: a dotted quad with a trailing dot is no address.
  EXPECT_EQ(RedirectTarget(L"srv.:8080", "/x"), "http://srv.:8080/x");
  EXPECT_EQ(RedirectTarget(L"10.20.30.40:8080", "http://10.20.30.40.:8080/x"), "");
  EXPECT_EQ(RedirectTarget(L"10.20.30.40.:8080", "/x"), "");
  EXPECT_EQ(RedirectTarget(L"[::1]:8080", "http://[::1]:8080/x"), "http://[::1]:8080/x");
  EXPECT_EQ(RedirectTarget(L"[::1]:8080", "http://[::2]:8080/x"), "");
  // Longer than the engine keeps whole: it may have been cut.
  EXPECT_EQ(RedirectTarget(L"srv:8080", "http://srv:8080/" + std::string(1100, 'a')), "");
  EXPECT_EQ(RedirectTarget(L"srv:8080", "http://srv:8080/" + std::string(900, 'a')),
            "http://srv:8080/" + std::string(900, 'a'));
}

// A service path goes out percent-encoded where it is not plain path text;
// an escape it already holds is sent as it stands.
TEST(WebHost, ServicePathsAreEncodedOnce) {
  struct Case {
    const wchar_t *path;
    const char *target;
  } cases[] = {
      {L"RUVU/webservice/clash/VXClashRuleWebService", "/RUVU/webservice/clash/VXClashRuleWebService"},
      {L"RUVU/a b", "/RUVU/a%20b"},
      {L"RUVU/a%20b", "/RUVU/a%20b"},
      {L"RUVU/a%2fb%C3%A9", "/RUVU/a%2fb%C3%A9"},
      {L"RUVU/100%", "/RUVU/100%25"},
      {L"RUVU/%2", "/RUVU/%252"},
      {L"RUVU/%zz", "/RUVU/%25zz"},
      {L"RUVU/%%41", "/RUVU/%25%41"},
      {L"RUVU/x@y?z#w", "/RUVU/x%40y%3Fz%23w"},
      {L"RUVU/规则", "/RUVU/%E8%A7%84%E5%88%99"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target);
    HttpUrl url;
    ASSERT_TRUE(ServEndpoint(L"srv:8080", c.path, url));
    EXPECT_EQ(url.target, c.target);
  }
}

TEST(WebHost, SessionIdsInUrlsAreMasked) {
  struct Case {
    const wchar_t *text;
    const wchar_t *masked;
  } cases[] = {
      {L"http://srv/x;jsessionid=ABC123", L"http://srv/x;jsessionid=***"},
      {L"http://srv/x;JSESSIONID=ABC123?a=1", L"http://srv/x;JSESSIONID=***?a=1"},
      {L"http://srv/x?a=1&jsessionid=ABC#f", L"http://srv/x?a=1&jsessionid=***#f"},
      {L"a;jsessionid=1 b;jsessionid=2", L"a;jsessionid=*** b;jsessionid=***"},
      {L"http://srv/x;jsessionid=", L"http://srv/x;jsessionid=***"},
      {L"myjsessionid=1", L"myjsessionid=1"},
      {L"no session", L"no session"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(WRENCH::UnicodeToAnsi(c.text));
    EXPECT_EQ(MaskSessionIds(c.text), c.masked);
  }
}

TEST(WebHost, StartWaitsWhileTheQueueIsFull) {
  std::mutex gate;
  std::unique_lock<std::mutex> closed(gate);
  std::atomic<int> ran{0};
  CWorkerPool pool(1, 2);
  std::atomic<bool> busy{false};
  pool.Post([&] {  // occupies the worker until the gate opens
    busy = true;
    std::lock_guard<std::mutex> wait(gate);
    ++ran;
  });
  while (!busy) std::this_thread::yield();
  pool.Post([&] { ++ran; });
  pool.Post([&] { ++ran; });
  std::atomic<bool> posted{false};
  std::thread third([&] {
    pool.Post([&] { ++ran; });
    posted = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(posted);
  closed.unlock();
  third.join();
  EXPECT_TRUE(posted);
}

// Stop runs what was queued, refuses a poster that waited for room and
// every later post, and returns once the threads have ended.
TEST(WebHost, StopRunsWhatWasPostedAndRefusesLaterPosts) {
  std::mutex gate;
  std::unique_lock<std::mutex> closed(gate);
  std::atomic<int> ran{0};
  CWorkerPool pool(1, 1);
  std::atomic<bool> busy{false};
  ASSERT_TRUE(pool.Post([&] {
    busy = true;
    std::lock_guard<std::mutex> wait(gate);
    ++ran;
  }));
  while (!busy) std::this_thread::yield();
  ASSERT_TRUE(pool.Post([&] { ++ran; }));  // the queue is full now
  bool waitedPost = true;
  std::thread waiting([&] { waitedPost = pool.Post([&] { ran += 100; }); });
  std::thread stopper([&] { pool.Stop(); });
  // No room comes while the worker waits at the gate: only the stop wakes
  // the waiting poster.
  waiting.join();
  EXPECT_FALSE(waitedPost);
  closed.unlock();
  stopper.join();
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(pool.Post([&] { ran += 100; }));
  pool.Stop();
  EXPECT_EQ(ran, 2);
}

// A task may stop or destroy its own pool: the pool's threads join none of
// their own, the tasks already queued still run (on the calling thread
// once its task has returned), and later posts are refused.
TEST(WebHost, ATaskMayStopOrDestroyItsOwnPool) {
  const struct {
    const char *name;
    int threads;
    bool destroy;
  } kTests[] = {
      {"stop, one thread", 1, false},
      {"stop, two threads", 2, false},
      {"destroy, one thread", 1, true},
      {"destroy, two threads", 2, true},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    std::atomic<int> ran{0};
    std::atomic<bool> stopped{false};
    std::atomic<bool> refused{false};
    std::mutex gate;
    std::unique_lock<std::mutex> closed(gate);
    auto *pool = new CWorkerPool(t.threads);
    ASSERT_TRUE(pool->Post([&] {
      { std::lock_guard<std::mutex> wait(gate); }  // the queue fills meanwhile
      if (t.destroy) {
        delete pool;
      } else {
        EXPECT_FALSE(pool->Stop());
        refused = !pool->Post([&] { ran += 100; });
      }
      stopped = true;
    }));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(pool->Post([&] { ++ran; }));
    closed.unlock();
    ASSERT_TRUE(WaitForTrue([&] { return stopped && ran == 4; }));
    if (!t.destroy) {
      EXPECT_TRUE(refused);
      EXPECT_TRUE(pool->Stop());  // joins them now
      delete pool;
    }
    EXPECT_EQ(ran, 4);
  }
}

// A runner whose run throws: a runtime error, or out of memory.
class ThrowingRunner : public IWebRunner, public IWebRedirect {
 public:
  explicit ThrowingRunner(bool outOfMemory = false) : outOfMemory_(outOfMemory) {}
  void SetServTag(const std::wstring &) override {}
  std::wstring GetServTag() override { return L""; }
  std::wstring GetServName() override { return L"Test_throw"; }
  void SetServAddr(const std::wstring &) override {}
  std::wstring GetServAddr() override { return L""; }
  void SetServPath(const std::wstring &) override {}
  IInput *GetInput() override { return nullptr; }
  IOutput *GetOutput() override { return nullptr; }
  bool RunServ() override {
    if (outOfMemory_) throw std::bad_alloc();
    throw std::runtime_error("boom");
  }
  WebServError &GetServError(WebServError &out) override { return out; }
  bool IsSupportMultiThread() override { return false; }
  IWebRunner *Clone() override { return nullptr; }
  void SetConnectTimeout(int) override {}
  void SetSendTimeout(int) override {}
  void SetRecvTimeout(int) override {}
  void SetServSession(IWebSession *) override {}
  IWebSession *GetServSession() override { return nullptr; }
  void SetRedirectUrl(const std::string &) override {}

 private:
  const bool outOfMemory_;
};

class InlineHost : public IWebServHost {
 public:
  CWorkerPool &Workers() override { return workers; }
  std::function<void()> MakeCompletion(const boost::shared_ptr<CWebServ> &serv) override {
    return [this, serv] {
      serv->Notify();
      WebServError e;
      if (serv->GetServError(e).code != 0) ++errors;
    };
  }
  bool BeginRun() override { return !workers.Stopped(); }
  bool Complete(std::function<void()> completion, bool) override {
    return !completion || completions.Post(std::move(completion));
  }
  // Workers go first: they post completions.
  CWorkerPool completions{1};
  CWorkerPool workers{1};
  std::atomic<int> errors{0};
};

class CountingObserver : public IWSObserver {
 public:
  void NotifyWSEvent(IWebServ *) override { ++calls; }
  std::atomic<int> calls{0};
};

// Out of memory, the record says so with a text made before the run.
TEST(WebHost, ARunThatThrowsCompletesAsAFailure) {
  for (const bool outOfMemory : {false, true}) {
    SCOPED_TRACE(outOfMemory ? "out of memory" : "runtime error");
    CountingObserver observer;
    {
      InlineHost host;
      auto serv = boost::shared_ptr<CWebServ>(new CWebServ(std::make_unique<ThrowingRunner>(outOfMemory), host));
      serv->SetObserver(&observer, 5);
      serv->Start();
      serv->Start();  // a second start does nothing
      serv->Wait();
      EXPECT_TRUE(serv->IsFinished());
      WebServError e;
      serv->GetServError(e);
      EXPECT_EQ(e.code, -1);
      EXPECT_EQ(e.faultMessage, outOfMemory ? L"Web-service request failed: out of memory"
                                            : L"Web-service request failed: boom");
    }  // the host's threads finish their work before they go
    EXPECT_EQ(observer.calls, 1);
  }
}

// The registry's shut-down step ends the host's threads: a request started
// before it has ended when it returns; one started after it fails at once.
TEST(WebHost, ReleaseEndsTheThreadsAndALaterRequestFailsAtOnce) {
  for (const bool withDispatcher : {true, false}) {
    SCOPED_TRACE(withDispatcher ? "dispatcher" : "completion thread");
    std::mutex mutex;
    std::vector<std::function<void()>> dispatched;
    CountingObserver observer;
    {
      CAppWebServiceMgr host;
      WebHostConfig config;
      config.library = KV_WEBSERVICE_LIBRARY;
      config.servAddr = L"127.0.0.1:1";  // refuses connections
      if (withDispatcher) {
        config.dispatcher = [&](std::function<void()> task) {
          std::lock_guard<std::mutex> lock(mutex);
          dispatched.push_back(std::move(task));
        };
      }
      std::string error;
      ASSERT_TRUE(host.Load(config, error)) << error;
      boost::shared_ptr<IWebServ> before = host.GetWebServ(L"ClashRule_listClashRules");
      ASSERT_NE(before, nullptr);
      before->SetObserver(&observer, 5);
      before->Start();
      host.ReleaseObject();
      EXPECT_TRUE(before->IsFinished());
      WebServError e;
      EXPECT_NE(before->GetServError(e).code, 0);
      EXPECT_EQ(observer.calls, withDispatcher ? 0 : 1);

      boost::shared_ptr<IWebServ> after = host.GetWebServ(L"ClashRule_listClashRules");
      ASSERT_NE(after, nullptr);
      after->SetObserver(&observer, 5);
      after->Start();
      EXPECT_TRUE(after->IsFinished());
      after->Wait();
      EXPECT_EQ(after->GetServError(e).code, -1);
      EXPECT_NE(e.faultMessage.find(L"host has stopped"), std::wstring::npos);
    }
    // Without a dispatcher nobody is told of the late request.
    for (auto &task : dispatched) task();
    EXPECT_EQ(observer.calls, withDispatcher ? 2 : 1);
  }
}

}  // namespace
