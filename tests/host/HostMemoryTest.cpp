// The host when one allocation finds no memory, by operator new or by the C
// library's allocation functions (the runtime's and the thread library's
// among them): a thread's first call, the session lock, the reading of a
// fault and the report of a failed call to the web-error observer.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "AllocationFailure.h"
#include "AttachmentPackage.h"
#include "KvWebServiceManager.h"
#include "LoopbackServer.h"
#include "keel/web/AppWebServiceMgr.h"
#include "keel/web/SoapException.h"
#include "keel/web/WebSession.h"
#include "wrench/TextConvert.h"

namespace kv::test {
namespace {

using KVWEBSERVICEMANAGER::CLASHRULE::CClashRuleMgr;
using Holder = boost::shared_ptr<MOXAPP::IMOXBaseData<std::wstring>>;

const wchar_t kHost[] = L"Web-service request failed: out of memory";
const wchar_t kRequest[] = L"The request was not sent: out of memory";
const wchar_t kServersWord[] = L"设备列表暂时无法读取";

std::string AddedReply() {
  return LoopbackServer::Http(
      200, LoopbackServer::Envelope("<ns:addClashRuleResponse xmlns:ns=\"http://clash.ws.ruvu/\">"
                                    "<return>规则-9</return></ns:addClashRuleResponse>"));
}

// A fault as the server gives one that the program shows (info code 1000).
std::string ShownFaultEnvelope() {
  return LoopbackServer::Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                                  "<faultstring>[1000] 设备列表暂时无法读取</faultstring>"
                                  "<detail><info>1000</info></detail></SOAP-ENV:Fault>");
}
std::string ShownFaultReply() { return LoopbackServer::Http(500, ShownFaultEnvelope()); }

// Runs `fn` on a thread of its own, which ends before this returns.
void OnNewThread(const std::function<void()> &fn) {
  std::thread thread(fn);
  thread.join();
}

// Completions wait here until the test runs them.
class Completions {
 public:
  void Post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  std::function<void()> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tasks_.empty()) return {};
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

// Reads the server's word out of a failed call as the program's reaction
// does, and keeps it.
class ShownWords : public KEEL::WEB::IWebErrorObserver {
 public:
  void OnWebError(KEEL::WEB::IWebServ *failed) override {
    KEEL::WEB::WebServError error;
    failed->GetServError(error);
    KEEL::WEB::CSoapException fault;
    if (fault.Parse(error.faultMessage)) shown.push_back(fault.GetMessageW());
  }
  std::vector<std::wstring> shown;
};

class HostMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FailingMemoryWorks()) GTEST_SKIP() << "a sanitizer keeps the C library's allocation functions";
    KEEL::WEB::WebHostConfig config;
    config.library = KV_WEBSERVICE_LIBRARY;
    config.servAddr = L"127.0.0.1:" + std::to_wstring(server.Port());
    config.recvTimeout = 5;
    config.sendTimeout = 5;
    config.dispatcher = [this](std::function<void()> task) { completions.Post(std::move(task)); };
    std::string error;
    ASSERT_TRUE(host.Load(config, error)) << error;
    KEEL::FRAME::RegisterManager(&host);
    loaded_ = true;
  }
  void TearDown() override {
    if (loaded_) KEEL::FRAME::UnregisterManager(&host);
  }
  // Runs the completions queued now.
  void RunCompletions() {
    while (std::function<void()> task = completions.Take()) task();
  }
  // A synchronous call of the clash-rule manager on this thread; the
  // holder's text.
  std::wstring AddRule() {
    Holder holder;
    rules.ServiceAddClashRule(rule, holder);
    return holder ? holder->GetText() : L"no holder";
  }

  boost::shared_ptr<KEEL::KVWEBSERVICE::StClashRule4Add> rule =
      boost::make_shared<KEEL::KVWEBSERVICE::StClashRule4Add>();
  CClashRuleMgr rules;

  LoopbackServer server;
  KEEL::WEB::CAppWebServiceMgr host;
  Completions completions;
  bool loaded_ = false;
};

// Each allocation of a thread's first call fails in turn, a fresh thread
// for each (what the thread sets up for itself on its first call among
// them), under every shape of reply: memory that comes back after the one
// failure, and memory that stays exhausted from it on. The call ends as a
// call without the failure ends or fails for want of memory, and says so (or, with memory gone for good, has no holder or no
// text for it); never another cause, such as the HTTP status of a fault
// whose reading ran out of memory, broken gzip data, an "unexpected
// element", or a redirect's URL read as no valid one (a 302 is followed
// here). Nothing crashes or aborts, and the calls after it work.
TEST_F(HostMemoryTest, AThreadsFirstCallWithoutMemoryFailsAsAnyCall) {
  using kv::test::Packaging;
  const std::string added = "<ns:addClashRuleResponse xmlns:ns=\"http://clash.ws.ruvu/\"><return>规则-9</return>"
                            "</ns:addClashRuleResponse>";
  const std::string gzip = "Content-Encoding: gzip\r\n";
  const std::string moved = server.Url("/moved");
  const struct {
    const char *name;
    std::string reply;
    std::string movedReply = "";  // the reply at `moved`
  } kTests[] = {
      {"the server adds the rule", AddedReply()},
      {"the server refuses with a fault", ShownFaultReply()},
      {"a 503 error page", LoopbackServer::Http(503, "<html><body>Service Unavailable</body></html>", "", "text/html")},
      {"a 404 error page", LoopbackServer::Http(404, "<html><body>Not Found</body></html>", "", "text/html")},
      {"a 200 with a text body", LoopbackServer::Http(200, "the service is down", "", "text/plain")},
      {"a gzip'd fault", LoopbackServer::Http(500, LoopbackServer::Gzip(ShownFaultEnvelope()), gzip)},
      {"a gzip'd reply", LoopbackServer::Http(200, LoopbackServer::Gzip(LoopbackServer::Envelope(added)), gzip)},
      {"a MIME package", kv::test::PackagedReply(Packaging::kMime, added, {{"part-1", "bytes of a picture"}})},
      {"a DIME message", kv::test::PackagedReply(Packaging::kDime, added, {{"part-1", "bytes of a picture"}})},
      {"a 302 and then the reply", LoopbackServer::Http(302, "", "Location: " + moved + "\r\n"), AddedReply()},
  };
  for (const Exhaustion exhaustion : {Exhaustion::kOnce, Exhaustion::kStays}) {
    const bool stays = exhaustion == Exhaustion::kStays;
    SCOPED_TRACE(stays ? "memory stays exhausted" : "memory comes back");
    for (const auto &t : kTests) {
      SCOPED_TRACE(t.name);
      server.SetDefaultReply(t.reply);
      if (!t.movedReply.empty()) server.SetReplyFor("/moved", t.movedReply);
      std::wstring answer;  // the holder's text without a failure
      OnNewThread([&] { answer = AddRule(); });
      std::set<std::wstring> met;
      EachAllocationInTurn(
          [&](std::size_t n) {
            Holder holder;
            std::wstring text;
            FailedRun run;
            OnNewThread([&] {
              run = RunWithMemoryFailing(n, [&] { rules.ServiceAddClashRule(rule, holder); }, exhaustion);
              text = holder ? holder->GetText() : L"no holder";
            });
            RunCompletions();
            EXPECT_FALSE(run.outOfMemory || run.threwOther);
            met.insert(text);
            if (text == answer) return run.failed;
            EXPECT_TRUE(run.failed);
            EXPECT_TRUE(text == kHost || text == kRequest || (stays && (text == L"no holder" || text.empty())))
                << WRENCH::ConvertGBKToUtf8(text);
            return run.failed;
          },
          100000);
      EXPECT_EQ(met.count(answer), 1u) << "no call passed";
      // With memory gone for good, the text that says so cannot be had.
      if (stays)
        EXPECT_GE(met.size(), 2u) << "no call failed for want of memory";
      else
        EXPECT_EQ(met.count(kHost), 1u) << "no call failed for want of memory";
      EXPECT_EQ(AddRule(), answer);
    }
  }
}

// The session lock needs no memory: each allocation of a thread's first
// hold fails in turn, alone and shared, and there is none to fail; the
// next hold is granted (a lock left held would make every later call
// wait for ever).
TEST_F(HostMemoryTest, TheSessionLockNeedsNoMemory) {
  KEEL::WEB::CWebSession session;
  boost::shared_ptr<KEEL::WEB::IWebServLock> lock = session.GetCookieStore(L"127.0.0.1:1")->GetLock();
  for (const char *hold : {"held alone", "shared"}) {
    SCOPED_TRACE(hold);
    EachAllocationInTurn([&](std::size_t n) {
      FailedRun run;
      OnNewThread([&] {
        run = RunWithMemoryFailing(n, [&] { lock->Lock(); });
        if (!run.outOfMemory && !run.threwOther) lock->Unlock();
      });
      EXPECT_FALSE(run.outOfMemory || run.threwOther);
      EXPECT_FALSE(run.failed) << "the lock allocated";
      // A hang guard, not a timing check: a free lock is granted at once.
      std::promise<void> granted;
      std::thread next([&] {
        lock->Lock();
        lock->Unlock();
        granted.set_value();
      });
      if (granted.get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the next hold waits for ever";
        std::_Exit(1);  // the waiting thread cannot be ended
      }
      next.join();
      return run.failed;
    });
  }
}

// Each allocation of the report of a failed call to the web-error
// observer fails in turn: the observer reads the server's word, or the
// report throws std::bad_alloc to the dispatcher (whose loop then ends the
// program for want of memory); it never ends as if nothing was to be said.
TEST_F(HostMemoryTest, AReportWithoutMemoryIsMadeOrSaysSo) {
  ShownWords observer;
  host.SetWebErrorObserver(&observer);
  server.SetDefaultReply(ShownFaultReply());
  std::set<std::string> met;
  EachAllocationInTurn([&](std::size_t n) {
    observer.shown.clear();
    EXPECT_EQ(AddRule(), L"[1000] 设备列表暂时无法读取");
    std::function<void()> completion = completions.Take();
    EXPECT_TRUE(completion);
    if (!completion) return false;
    const FailedRun run = RunWithMemoryFailing(n, completion);
    completion = nullptr;
    EXPECT_FALSE(run.threwOther);
    if (run.outOfMemory) {
      met.insert("out of memory");
      EXPECT_TRUE(observer.shown.empty());
      return run.failed;
    }
    met.insert("shown");
    EXPECT_EQ(observer.shown, std::vector<std::wstring>{kServersWord});
    return run.failed;
  });
  EXPECT_EQ(met, (std::set<std::string>{"out of memory", "shown"}));
  host.SetWebErrorObserver(nullptr);
}

}  // namespace
}  // namespace kv::test
