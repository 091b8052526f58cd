// The web-service host against the independent test server: a request on
// a clone, the session shared by requests, redirects it follows and those
// it does not, time-outs, and the web-error observer.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PeerControl.h"
#include "catalogue/interfaces/WebInterfaces.h"
#include "keel/web/AppWebServiceMgr.h"
#include "wrench/TextConvert.h"

namespace kv::test {
namespace {

using namespace KEEL::WEB;
using KEEL::KVWEBSERVICE::StClashRule;

// Keeps the fault message and the reporting thread of each failed call the host reports. Reports
// come from another thread than the test's, so the mutex guards both vectors. Both grow together,
// so index i in each belongs to the same report.
class ErrorLog : public IWebErrorObserver {
 public:
  void OnWebError(IWebServ *failed) override {
    WebServError e;
    failed->GetServError(e);
    std::lock_guard<std::mutex> lock(mutex);
    messages.push_back(e.faultMessage);
    threads.push_back(std::this_thread::get_id());
  }
  std::mutex mutex;
  std::vector<std::wstring> messages;
  std::vector<std::thread::id> threads;
};

class HostPeerTest : public ::testing::Test {
 protected:
  HostPeerTest() : peer(KV_PEER_STATE) {}

  // Resetting the server first clears canned replies, redirects, cookies and request counts left
  // by an earlier test. The two-unit receive time-out bounds how long a stalled reply is awaited;
  // the stall test expects the call to end well within 10 s.
  void SetUp() override {
    peer.Post("/control/reset");
    WebHostConfig config;
    config.library = KV_WEBSERVICE_LIBRARY;
    config.servAddr = WRENCH::AnsiToUnicode(peer.Address());
    config.recvTimeout = 2;
    std::string error;
    ASSERT_TRUE(host.Load(config, error)) << error;
    host.SetWebErrorObserver(&errors);
  }
  // A second reset leaves no redirect or stall active on the server once the test is over.
  void TearDown() override { peer.Post("/control/reset"); }

  // Runs listClashRules to its end and returns the rules read.
  std::vector<boost::shared_ptr<StClashRule>> ListRules(WebServError &error) {
    // A fresh call object is taken by name each time, so calls never share input or output. Wait
    // blocks until the call ends; then the error and whatever result the output holds are copied
    // out, and the tests expect an empty list when the call failed.
    boost::shared_ptr<IWebServ> serv = host.GetWebServ(L"ClashRule_listClashRules");
    dynamic_cast<KEEL::CLASHRULE::IWSIn_listClashRules &>(*serv->GetInput()).SetInput();
    serv->Start();
    serv->Wait();
    serv->GetServError(error);
    std::vector<boost::shared_ptr<StClashRule>> rules;
    dynamic_cast<KEEL::CLASHRULE::IWSOut_listClashRules &>(*serv->GetOutput()).GetResult(rules);
    return rules;
  }

  // The server answers requests on the service path with a redirect to `location`, `count` times
  // over; the tests read the number of requests it saw afterwards.
  Json::Value Redirect(const std::string &location, int count) {
    Json::Value redirect;
    redirect["location"] = location;
    redirect["path"] = "/RUVU/webservice/clash/VXClashRuleWebService";
    redirect["count"] = count;
    return peer.Post("/control/redirect", redirect);
  }

  PeerControl peer;
  ErrorLog errors;
  // Members are destroyed in reverse order, so the host goes before the observer it points at.
  CAppWebServiceMgr host;
};

// The first reply sets JSESSIONID. A second call on a new call object must send it back, which
// shows the cookie lives in the host's session and not in the call.
TEST_F(HostPeerTest, RunsARequestAndSharesTheSession) {
  Json::Value cookies;
  cookies["setCookie"].append("JSESSIONID=s1; Path=/RUVU");
  peer.Post("/control/cookies", cookies);
  WebServError error;
  auto rules = ListRules(error);
  EXPECT_EQ(error.code, 0);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0]->ruleId, L"clashrule-1");

  ListRules(error);
  std::vector<std::string> sent = peer.CookieHeaders(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("JSESSIONID=s1"), std::string::npos) << sent[0];
}

// For the loop case, five redirects are queued. The host follows two of them, so the server sees 3
// requests and the third reply, still a 302, becomes the call's error code. A location on
// "localhost" is not the configured address, so that redirect is not followed and only 1 request
// is made.
TEST_F(HostPeerTest, FollowsASameServerRedirectAtMostTwice) {
  struct Case {
    const char *name;
    std::string location;
    int redirects;
    int code;
    int requests;
  } cases[] = {
      {"one hop", peer.Url("/RUVU/webservice/clash/VXClashRuleWebService?hop"), 1, 0, 2},
      {"relative location", "/RUVU/webservice/clash/VXClashRuleWebService?rel", 1, 0, 2},
      {"a loop stops after two hops", peer.Url("/RUVU/webservice/clash/VXClashRuleWebService"), 5, 302, 3},
      {"another host is not followed", "http://localhost:" + std::to_string(peer.Port()) + "/RUVU/x", 1, 302, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    peer.Post("/control/reset");
    Redirect(c.location, c.redirects);
    WebServError error;
    auto rules = ListRules(error);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(rules.size(), c.code == 0 ? 1u : 0u);
    EXPECT_EQ(peer.Get("/control/requests").size(), static_cast<unsigned>(c.requests));
  }
}

// The hops of a redirect share the call's one deadline: two slow hops
// outlast it though each alone would not.
TEST_F(HostPeerTest, RedirectHopsShareTheCallsDeadline) {
  // A separate host is used so the shared fixture keeps its own time-outs. Two redirect replies
  // each take 1.5 s: 1.5 s + 1.5 s = 3 s exceeds the 2.5 s deadline named in the expected message,
  // though each hop alone is under it and under the 5 s receive time-out.
  CAppWebServiceMgr timed;
  WebHostConfig config;
  config.library = KV_WEBSERVICE_LIBRARY;
  config.servAddr = WRENCH::AnsiToUnicode(peer.Address());
  config.recvTimeout = 5;
  config.transferTimeout = -2500000;
  std::string loadError;
  ASSERT_TRUE(timed.Load(config, loadError)) << loadError;
  Json::Value redirect;
  redirect["location"] = peer.Url("/RUVU/webservice/clash/VXClashRuleWebService?hop");
  redirect["path"] = "/RUVU/webservice/clash/VXClashRuleWebService";
  redirect["count"] = 2;
  redirect["delayMs"] = 1500;
  peer.Post("/control/redirect", redirect);
  boost::shared_ptr<IWebServ> serv = timed.GetWebServ(L"ClashRule_listClashRules");
  dynamic_cast<KEEL::CLASHRULE::IWSIn_listClashRules &>(*serv->GetInput()).SetInput();
  serv->Start();
  serv->Wait();
  WebServError error;
  serv->GetServError(error);
  EXPECT_EQ(error.code, -1);
  EXPECT_EQ(error.faultMessage, L"The reply did not arrive within the call's deadline of 2.5 s");
  EXPECT_EQ(peer.Get("/control/requests").size(), 2u);
}

TEST_F(HostPeerTest, FailedRequestsReachTheErrorObserverOnTheCompletionThread) {
  Json::Value canned;
  canned["status"] = 500;
  canned["path"] = "/RUVU/webservice/clash/VXClashRuleWebService";
  canned["body"] =
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
      "<faultcode>soap:Server</faultcode><faultstring>服务器忙</faultstring></soap:Fault></soap:Body></soap:Envelope>";
  peer.Post("/control/canned", canned);
  WebServError error;
  ListRules(error);
  EXPECT_EQ(error.faultMessage, L"服务器忙");
  ListRules(error);  // succeeds: no report

  // Reports come on the completion thread, after Wait returns.
  auto reported = [&] {
    std::lock_guard<std::mutex> lock(errors.mutex);
    return !errors.messages.empty();
  };
  // The report arrives asynchronously, so the test polls for it for up to 200 × 10 ms = 2 s.
  // Exactly one report then shows that the second, successful call added none.
  for (int i = 0; i < 200 && !reported(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::lock_guard<std::mutex> lock(errors.mutex);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], L"服务器忙");
  EXPECT_NE(errors.threads[0], std::this_thread::get_id());
}

// After the stalled call fails, the next call is expected to succeed, which shows that a timed-out
// call leaves the host usable.
TEST_F(HostPeerTest, EveryRequestHasTheHostsTimeOuts) {
  Json::Value canned;
  canned["status"] = 200;
  canned["path"] = "/RUVU/webservice/clash/VXClashRuleWebService";
  canned["mode"] = "stall";
  peer.Post("/control/canned", canned);
  WebServError error;
  auto start = std::chrono::steady_clock::now();
  ListRules(error);
  EXPECT_NE(error.code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ListRules(error);
  EXPECT_EQ(error.code, 0);
}

// Four threads each make 10 calls on the one host at once, 40 in all. Each call must read exactly
// one rule with code 0, and the counter is atomic because the threads increment it concurrently.
TEST_F(HostPeerTest, RequestsFromManyThreads) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) {
        WebServError error;
        if (ListRules(error).size() != 1 || error.code != 0) ++failures;
      }
    });
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace kv::test
