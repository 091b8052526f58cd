// A manager's lifetime against its own deliveries, under the real host
// with completions run side by side: a manager destroyed from one of its
// callbacks, or on another thread while its deliveries run, is touched by
// none of them once gone (the sanitizers' builds see every touch), no
// callback comes after its destructor has returned, and every callback
// that does come gets its result.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KvWebServiceManager.h"
#include "LoopbackServer.h"
#include "QueryLog.h"
#include "keel/web/AppWebServiceMgr.h"
#include "keel/web/WorkerPool.h"

namespace kv::test {
namespace {

using KEEL::KVWEBSERVICE::StClashRule;
using KVWEBSERVICEMANAGER::CLASHRULE::CClashRuleMgr;
using KVWEBSERVICEMANAGER::CLASHRULE::IClashRuleQuery;
using Rules = boost::shared_ptr<MOXAPP::IMOXUserDataArray<StClashRule>>;

std::string RulesReply() {
  return LoopbackServer::Http(
      200, LoopbackServer::Envelope("<ns:listClashRulesResponse xmlns:ns=\"http://clash.ws.ruvu/\">"
                                    "<return><ruleId>r1</ruleId><ruleName>规则</ruleName></return>"
                                    "</ns:listClashRulesResponse>"));
}

// Waits on the calling thread until `done` holds (a hang guard, not a
// timing check).
bool WaitFor(const std::function<bool()> &done) {
  auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > guard) return false;
    std::this_thread::yield();
  }
  return true;
}

// The observer of one round's calls. With `destroys`, its first callback
// destroys the manager once the test has handed it over in `owned` (all of
// the round's calls started). `callsWhenGone` is the number of callbacks
// once the manager's destructor has returned.
class RoundObserver : public QueryLog<IClashRuleQuery> {
 public:
  explicit RoundObserver(bool destroys) : destroys_(destroys) {}

  void OnServiceListClashRules(void *handle, Rules &result) override {
    QueryLog<IClashRuleQuery>::OnServiceListClashRules(handle, result);
    if (!destroys_ || claimed_.exchange(true)) return;
    CClashRuleMgr *own = nullptr;
    if (!WaitFor([&] { return (own = owned.load()) != nullptr; })) return;
    delete own;
    callsWhenGone = Calls().size();
    gone = true;
  }

  std::atomic<CClashRuleMgr *> owned{nullptr};
  std::atomic<bool> gone{false};
  std::atomic<size_t> callsWhenGone{0};

 private:
  const bool destroys_;
  std::atomic<bool> claimed_{false};
};

TEST(ManagerLifetime, AManagerGoesSafelyWhileItsDeliveriesRun) {
  const int kCalls = 4;
  const struct {
    const char *name;
    bool fromCallback;  // else destroyed on the test's thread
    int rounds;
  } kTests[] = {
      {"a callback destroys its manager", true, 50},
      {"managers destroyed while their deliveries run", false, 300},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    LoopbackServer server;
    server.SetDefaultReply(RulesReply());
    server.SetRecording(false);
    // Declared before the host: they outlive its last completion.
    std::vector<std::unique_ptr<RoundObserver>> observers;
    KEEL::WEB::CWorkerPool deliveries(kCalls);
    {
      KEEL::WEB::CAppWebServiceMgr host;
      KEEL::WEB::WebHostConfig config;
      config.library = KV_WEBSERVICE_LIBRARY;
      config.servAddr = L"127.0.0.1:" + std::to_wstring(server.Port());
      config.dispatcher = [&deliveries](std::function<void()> task) { deliveries.Post(std::move(task)); };
      std::string error;
      ASSERT_TRUE(host.Load(config, error)) << error;
      KEEL::FRAME::RegisterManager(&host);
      struct Registered {
        KEEL::WEB::CAppWebServiceMgr &host;
        ~Registered() { KEEL::FRAME::UnregisterManager(&host); }
      } registered{host};
      for (int round = 0; round < t.rounds; ++round) {
        SCOPED_TRACE(round);
        observers.emplace_back(new RoundObserver(t.fromCallback));
        RoundObserver &observer = *observers.back();
        auto *manager = new CClashRuleMgr;
        for (int i = 0; i < kCalls; ++i) ASSERT_NE(manager->ServiceListClashRules(&observer), nullptr);
        if (t.fromCallback) {
          observer.owned = manager;
          ASSERT_TRUE(WaitFor([&] { return observer.gone.load(); }));
        } else {
          // From before the first delivery to amid the last ones.
          const size_t delivered = round % kCalls;
          ASSERT_TRUE(WaitFor([&] { return observer.Calls().size() >= delivered; }));
          delete manager;
          observer.callsWhenGone = observer.Calls().size();
          observer.gone = true;
        }
      }
    }
    deliveries.Stop();
    for (size_t round = 0; round < observers.size(); ++round) {
      SCOPED_TRACE(round);
      const std::vector<LoggedCall> calls = observers[round]->Calls();
      EXPECT_EQ(calls.size(), observers[round]->callsWhenGone.load());
      for (const LoggedCall &call : calls) {
        ASSERT_NE(call.holder, nullptr);
        EXPECT_TRUE(call.holder->GetState());
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
