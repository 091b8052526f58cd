// Runners against the independent test server: a whole run, the session
// shared by runners and clones, redirects, faults, failures and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "PeerControl.h"
#include "RequestTextFields.h"
#include "catalogue/ServClasses.h"
#include "keel/web/WebSession.h"
#include "wrench/TextConvert.h"

namespace kv::test {
namespace {

using KEEL::WEB::WebServError;

const wchar_t kClashRulePath[] = L"RUVU/webservice/clash/VXClashRuleWebService";
const wchar_t kHoleRulePath[] = L"RUVU/webservice/hole/VXHoleRuleWebService";

WebServError ErrorOf(KEEL::WEB::IWebRunner &runner) {
  WebServError e;
  return runner.GetServError(e);
}

bool HasRule(KEEL::WEB::IWebRunner &runner, const std::string &id) {
  auto *out = dynamic_cast<CLASHRULE__listClashRulesResponse *>(runner.GetOutput());
  if (!out) return false;
  for (const CLASHRULE__clashRule *r : out->return_)
    if (r && r->ruleId && *r->ruleId == id) return true;
  return false;
}

class RunnerPeerTest : public ::testing::Test {
 protected:
  RunnerPeerTest() : peer(KV_PEER_STATE), session(WRENCH::AnsiToUnicode(peer.Address())) {}

  void SetUp() override {
    peer.Post("/control/reset");
    rules.SetServSession(&session);
    rules.SetServPath(kClashRulePath);
  }
  void TearDown() override { peer.Post("/control/reset"); }

  void SetCookies(const std::vector<std::string> &lines) {
    Json::Value cookies;
    cookies["setCookie"] = Json::Value(Json::arrayValue);
    for (const std::string &line : lines) cookies["setCookie"].append(line);
    peer.Post("/control/cookies", cookies);
  }

  // Every reply sets a new pair from now on; `first` runs on a thread of
  // its own, and its reply is held until "/control/release".
  std::thread RunHeld(KEEL::WEB::IWebRunner &first) {
    Json::Value rotate;
    rotate["on"] = true;
    rotate["holdFirst"] = true;
    peer.Post("/control/rotate", rotate);
    std::thread held([&first] { EXPECT_TRUE(first.RunServ()); });
    while (peer.Get("/control/rotate")["issued"].asInt() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return held;
  }

  Json::Value Canned(const std::string &path, int status, const std::string &body, const std::string &mode = "") {
    Json::Value canned;
    canned["status"] = status;
    canned["path"] = path;
    canned["body"] = body;
    if (!mode.empty()) canned["mode"] = mode;
    return peer.Post("/control/canned", canned);
  }

  PeerControl peer;
  KEEL::WEB::CWebSession session;
  KEEL::CLASHRULE::CServ_listClashRules rules;
};

TEST_F(RunnerPeerTest, RunsAnOperation) {
  ASSERT_TRUE(rules.RunServ()) << WRENCH::ConvertGBKToUtf8(ErrorOf(rules).faultMessage);
  EXPECT_EQ(ErrorOf(rules).code, 0);
  EXPECT_TRUE(HasRule(rules, "clashrule-1"));
}

TEST_F(RunnerPeerTest, SessionCookiesReachOtherRunnersAndClones) {
  Json::Value cookies;
  cookies["setCookie"].append("JSESSIONID=abc; Path=/RUVU");
  cookies["setCookie"].append("route=r1");
  peer.Post("/control/cookies", cookies);
  ASSERT_TRUE(rules.RunServ());
  KEEL::WEB::IWebCookieStore *store = session.GetCookieStore(WRENCH::AnsiToUnicode(peer.Address()));
  EXPECT_EQ(store->GetValue("JSESSIONID"), "JSESSIONID");
  EXPECT_EQ(store->GetValue("VALUE"), "abc");
  EXPECT_EQ(session.GetRoute(), "r1");

  cookies["setCookie"] = Json::Value(Json::arrayValue);
  peer.Post("/control/cookies", cookies);
  KEEL::HOLERULE::CServ_listHoleRules other;
  other.SetServSession(&session);
  other.SetServPath(kHoleRulePath);
  ASSERT_TRUE(other.RunServ());
  std::unique_ptr<KEEL::WEB::IWebRunner> clone(rules.Clone());
  ASSERT_TRUE(clone->RunServ());

  std::vector<std::string> sent = peer.CookieHeaders(2);
  ASSERT_EQ(sent.size(), 2u);
  for (const std::string &header : sent) {
    SCOPED_TRACE(header);
    EXPECT_NE(header.find("JSESSIONID=abc"), std::string::npos);
    EXPECT_NE(header.find("route=r1"), std::string::npos);
  }
}

// What a reply sets goes back on the next request byte for byte: every
// octet a cookie value may hold, nothing decoded, encoded or quoted. A
// cookie set empty or with Max-Age 0 ends; a value that cannot go back
// whole is not kept.
TEST_F(RunnerPeerTest, SessionCookiesGoBackAsTheServerSetThem) {
  std::string octets;
  for (char c = 0x21; c <= 0x7E; ++c)
    if (c != '"' && c != ',' && c != ';' && c != '\\') octets += c;
  const struct {
    const char *name;
    std::vector<std::string> before;  // set by a first reply
    std::vector<std::string> set;
    std::string sent;  // the next request's Cookie header
    bool refused;
  } kTests[] = {
      {"an application server's id", {}, {"JSESSIONID=QmJ8!-1807744211!1702400000000; Path=/RUVU"},
       "JSESSIONID=QmJ8!-1807744211!1702400000000", false},
      {"base64 padding", {}, {"JSESSIONID=ZGQ0Y2Q="}, "JSESSIONID=ZGQ0Y2Q=", false},
      {"plus, slash and colon", {}, {"JSESSIONID=ab+c/d:e"}, "JSESSIONID=ab+c/d:e", false},
      {"a percent escape", {}, {"JSESSIONID=a%41b", "route=r%2F1"}, "JSESSIONID=a%41b; route=r%2F1", false},
      {"every cookie octet", {}, {"JSESSIONID=" + octets + "; Path=/RUVU", "route=" + octets},
       "JSESSIONID=" + octets + "; route=" + octets, false},
      {"a quoted value", {}, {"JSESSIONID=\"abc\""}, "JSESSIONID=\"abc\"", false},
      {"blanks around the pair", {}, {"JSESSIONID =  v1 ; Path=/"}, "JSESSIONID=v1", false},
      {"ended with Path, Max-Age and Expires", {"JSESSIONID=old; Path=/RUVU", "route=r1"},
       {"JSESSIONID=; Path=/RUVU; Max-Age=0; Expires=Thu, 01-Jan-1970 00:00:10 GMT"}, "route=r1", false},
      {"ended with Max-Age", {"JSESSIONID=old"}, {"JSESSIONID=; Max-Age=0"}, "", false},
      {"ended bare", {"JSESSIONID=old"}, {"JSESSIONID="}, "", false},
      {"ended with a value and Max-Age 0", {"JSESSIONID=old"}, {"JSESSIONID=deleted; Max-Age=0"}, "", false},
      {"a later Max-Age counts", {"JSESSIONID=old"}, {"JSESSIONID=new; Max-Age=0; Max-Age=60"}, "JSESSIONID=new",
       false},
      {"the route ended", {"JSESSIONID=old", "route=r1"}, {"route=; Max-Age=0"}, "JSESSIONID=old", false},
      {"a control character", {"JSESSIONID=old"}, {"JSESSIONID=a\tb"}, "JSESSIONID=old", true},
  };
  for (const auto &t : kTests) {
    SCOPED_TRACE(t.name);
    KEEL::WEB::CWebSession fresh(WRENCH::AnsiToUnicode(peer.Address()));
    KEEL::CLASHRULE::CServ_listClashRules runner;
    runner.SetServSession(&fresh);
    runner.SetServPath(kClashRulePath);
    if (!t.before.empty()) {
      SetCookies(t.before);
      ASSERT_TRUE(runner.RunServ());
    }
    SetCookies(t.set);
    LogCapture log;
    ASSERT_TRUE(runner.RunServ());
    SetCookies({});
    ASSERT_TRUE(runner.RunServ());
    EXPECT_EQ(peer.CookieHeaders(1).at(0), t.sent);
    size_t warned = 0;
    for (const std::string &line : log.Lines()) warned += line.find("cannot go back whole") != std::string::npos;
    EXPECT_EQ(warned, t.refused ? 1u : 0u);
  }
}

// Two runs read the same pair; the one whose reply is taken over first
// wins, and the other's (an older pair, whenever it arrives) is not kept.
TEST_F(RunnerPeerTest, AnOlderReplyNeverOverwritesANewerPair) {
  SetCookies({"JSESSIONID=s0"});
  ASSERT_TRUE(rules.RunServ());  // the session is made: later runs share the lock
  std::unique_ptr<KEEL::WEB::IWebRunner> first(rules.Clone());
  std::thread held = RunHeld(*first);
  EXPECT_TRUE(rules.RunServ());  // set s2, taken over
  peer.Post("/control/release");  // s1 arrives now
  held.join();
  KEEL::WEB::IWebCookieStore *store = session.GetCookieStore(WRENCH::AnsiToUnicode(peer.Address()));
  EXPECT_EQ(store->GetValue("VALUE"), "s2");
  EXPECT_EQ(session.GetRoute(), "r2");
}

// Two addresses of one server share the session's route: the reply taken
// over first on one of them wins on the other too, and the older reply's
// pair is not kept, so the next request carries the halves of one pair.
TEST_F(RunnerPeerTest, AnOlderReplyNeverOverwritesANewerPairAcrossAddresses) {
  const std::string address = peer.Address();
  std::unique_ptr<KEEL::WEB::IWebRunner> first(rules.Clone());
  std::thread held = RunHeld(*first);
  KEEL::CLASHRULE::CServ_listClashRules other;
  other.SetServSession(&session);
  other.SetServPath(kClashRulePath);
  other.SetServAddr(WRENCH::AnsiToUnicode("localhost" + address.substr(address.rfind(':'))));
  EXPECT_TRUE(other.RunServ());   // s2 and r2, taken over
  peer.Post("/control/release");  // s1 and r1 arrive now
  held.join();
  EXPECT_EQ(session.GetRoute(), "r2");
  EXPECT_TRUE(other.RunServ());
  Json::Value seen = peer.Get("/control/rotate");
  EXPECT_EQ(seen["issued"].asInt(), 3);
  EXPECT_EQ(seen["mixed"].size(), 0u) << seen["mixed"].toStyledString();
}

// Every reply sets a new pair while 16 threads call: each request carries
// the two halves of one pair.
TEST_F(RunnerPeerTest, RotatingPairsAreNeverMixed) {
  Json::Value rotate;
  rotate["on"] = true;
  peer.Post("/control/rotate", rotate);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    std::unique_ptr<KEEL::WEB::IWebRunner> clone(rules.Clone());
    threads.emplace_back([&failures, runner = std::move(clone)] {
      for (int i = 0; i < 60; ++i)
        if (!runner->RunServ()) ++failures;
    });
  }
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  Json::Value seen = peer.Get("/control/rotate");
  EXPECT_EQ(seen["issued"].asInt(), 16 * 60);
  EXPECT_EQ(seen["mixed"].size(), 0u) << seen["mixed"].toStyledString();
  KEEL::WEB::IWebCookieStore *store = session.GetCookieStore(WRENCH::AnsiToUnicode(peer.Address()));
  EXPECT_EQ(store->GetValue("VALUE").substr(1), session.GetRoute().substr(1));
}

// A call waiting for the session's lock spends its own deadline: past it,
// it fails as late, names its wait for the session and sends nothing.
TEST_F(RunnerPeerTest, TheWaitForTheSessionLockCountsInTheDeadline) {
  Canned("/RUVU/test/stall", 200, "", "stall");
  std::unique_ptr<KEEL::WEB::IWebRunner> stalled(rules.Clone());
  stalled->SetServPath(L"RUVU/test/stall");
  stalled->SetRecvTimeout(3);
  std::thread first([&stalled] { EXPECT_FALSE(stalled->RunServ()); });  // the first call holds the lock alone
  while (peer.Get("/control/requests").size() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  rules.SetTransferTimeout(-1000000);
  EXPECT_FALSE(rules.RunServ());
  first.join();
  EXPECT_EQ(ErrorOf(rules).code, SOAP_EOF);
  EXPECT_EQ(ErrorOf(rules).faultMessage, L"The call's turn at the session did not come within the call's deadline of 1 s");
  EXPECT_EQ(peer.Get("/control/requests").size(), 1u);
}

TEST_F(RunnerPeerTest, RedirectIsReportedAndFollowedOnceByTheHost) {
  std::string location = peer.Url("/RUVU/webservice/clash/VXClashRuleWebService?moved=1");
  Json::Value redirect;
  redirect["location"] = location;
  redirect["path"] = "/RUVU/webservice/clash/VXClashRuleWebService";
  redirect["count"] = 1;
  peer.Post("/control/redirect", redirect);

  LogCapture log;
  EXPECT_FALSE(rules.RunServ());
  WebServError e = ErrorOf(rules);
  EXPECT_EQ(e.code, 302);
  EXPECT_EQ(e.redirectUrl, location);
  EXPECT_TRUE(log.Lines().empty());

  rules.SetRedirectUrl(e.redirectUrl);
  ASSERT_TRUE(rules.RunServ());
  EXPECT_TRUE(HasRule(rules, "clashrule-1"));
  ASSERT_TRUE(rules.RunServ());
  Json::Value requests = peer.Get("/control/requests?last=2");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["path"].asString(), "/RUVU/webservice/clash/VXClashRuleWebService?moved=1");
  EXPECT_EQ(requests[1]["path"].asString(), "/RUVU/webservice/clash/VXClashRuleWebService");
}

TEST_F(RunnerPeerTest, FaultsBecomeTheErrorRecord) {
  const std::string path = "/RUVU/test/fault";
  rules.SetServPath(L"RUVU/test/fault");
  struct Case {
    const char *name;
    std::string body;
    int code;
    std::wstring faultCode;
    std::wstring faultMessage;
    bool isClientFault;
  } cases[] = {
      {"SOAP 1.1 server fault in Chinese",
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
       "<faultcode>soap:Server</faultcode><faultstring>规则不存在</faultstring></soap:Fault></soap:Body></soap:Envelope>",
       SOAP_SVR_FAULT, L"SOAP-ENV:Server", L"规则不存在", false},
      {"SOAP 1.2 sender fault",
       "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault>"
       "<env:Code><env:Value>env:Sender</env:Value></env:Code><env:Reason><env:Text xml:lang=\"zh\">参数错误</env:Text>"
       "</env:Reason></env:Fault></env:Body></env:Envelope>",
       SOAP_CLI_FAULT, L"SOAP-ENV:Sender", L"参数错误", true},
      {"a fault without text after one with text",
       "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
       "<faultcode>soap:Server</faultcode></soap:Fault></soap:Body></soap:Envelope>",
       SOAP_SVR_FAULT, L"SOAP-ENV:Server", L"", false},
      // The client's own refusal of the reply names its reason.
      {"a reply the check refuses",
       "<!DOCTYPE x><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>",
       SOAP_SYNTAX_ERROR, L"SOAP-ENV:Server", L"Broken reply: The reply holds a DOCTYPE or another declaration", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Canned(path, 500, c.body);
    LogCapture log;
    EXPECT_FALSE(rules.RunServ());
    WebServError e = ErrorOf(rules);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.faultCode, c.faultCode);
    EXPECT_EQ(e.faultMessage, c.faultMessage);
    EXPECT_EQ(e.isClientFault, c.isClientFault);
    ASSERT_EQ(log.Lines().size(), 7u);
    EXPECT_EQ(log.Lines()[1], "[4] EndPoint = " + peer.Url(path));
    EXPECT_EQ(log.Lines()[5], "[4] FaultMessage = " + WRENCH::ConvertGBKToUtf8(c.faultMessage));
  }
}

TEST_F(RunnerPeerTest, RefusedConnectionFailsCleanly) {
  rules.SetServAddr(L"127.0.0.1:1");
  LogCapture log;
  EXPECT_FALSE(rules.RunServ());
  EXPECT_EQ(ErrorOf(rules).code, SOAP_TCP_ERROR);
  EXPECT_EQ(log.Lines().size(), 7u);
}

TEST_F(RunnerPeerTest, StalledServerEndsByTheReceiveTimeoutAndReleasesTheLock) {
  Canned("/RUVU/test/stall", 200, "", "stall");
  rules.SetServPath(L"RUVU/test/stall");
  rules.SetRecvTimeout(1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(rules.RunServ());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.9);
  EXPECT_EQ(ErrorOf(rules).code, SOAP_EOF);
  EXPECT_EQ(ErrorOf(rules).faultMessage, L"No reply: the connection was closed or timed out");

  // Another runner on the same store gets the lock at once.
  std::unique_ptr<KEEL::WEB::IWebRunner> next(rules.Clone());
  next->SetServPath(kClashRulePath);
  EXPECT_TRUE(next->RunServ());
}

TEST_F(RunnerPeerTest, ClonesRunOnTwoThreads) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    std::unique_ptr<KEEL::WEB::IWebRunner> clone(rules.Clone());
    threads.emplace_back([&failures, runner = std::move(clone)] {
      for (int i = 0; i < 25; ++i)
        if (!runner->RunServ() || !HasRule(*runner, "clashrule-1")) ++failures;
    });
  }
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

// Every kind of character XML allows, sent in a string field, is stored and
// read back as it was.
TEST_F(RunnerPeerTest, TextsReadBackIntact) {
  using namespace KEEL;
  using namespace KEEL::KVWEBSERVICE;
  const std::wstring text = L"tab\t lf\n crlf\r\n cr\r é中 \U0010FFFF\uE000\uFFFD\u0085 <&>\"' ]]> end";
  auto run = [this](WEB::IWebRunner &runner) {
    runner.SetServSession(&session);
    const bool ok = runner.RunServ();
    EXPECT_TRUE(ok) << WRENCH::ConvertGBKToUtf8(ErrorOf(runner).faultMessage);
    return ok;
  };
  const std::map<std::string, std::function<std::wstring(WEB::IWebRunner &)>> kReadBack = {
      {"a rule name",
       [&](WEB::IWebRunner &added) {
         std::wstring id;
         dynamic_cast<CLASHRULE::IWSOut_addClashRule &>(*added.GetOutput()).GetResult(id);
         CLASHRULE::CServ_listClashRules list;
         list.SetServPath(kClashRulePath);
         std::vector<boost::shared_ptr<StClashRule>> stored;
         if (run(list)) dynamic_cast<CLASHRULE::IWSOut_listClashRules &>(*list.GetOutput()).GetResult(stored);
         for (const auto &rule : stored)
           if (rule->ruleId == id) return rule->ruleName;
         return std::wstring(L"(no rule ") + id + L")";
       }},
      {"a device's remarks",
       [&](WEB::IWebRunner &) {
         DEVICE::CServ_listDevice list;
         list.SetServPath(WEB::DefaultServicePaths().at(L"Device"));
         std::vector<boost::shared_ptr<StDevice>> stored;
         if (run(list)) dynamic_cast<DEVICE::IWSOut_listDevice &>(*list.GetOutput()).GetResult(stored);
         for (const auto &device : stored)
           if (device->deviceId == kSeedDevice) return device->remarks;
         return std::wstring(L"(no device)");
       }},
      {"a walk path's name",
       [&](WEB::IWebRunner &) {
         auto list = RunnerGiven<WALKPATH::CServ_listPath, WALKPATH::IWSIn_listPath>(StListPath{});
         std::vector<boost::shared_ptr<StPath>> stored;
         if (run(*list)) dynamic_cast<WALKPATH::IWSOut_listPath &>(*list->GetOutput()).GetResult(stored);
         return stored.size() == 1 ? stored[0]->pathName : L"(" + std::to_wstring(stored.size()) + L" paths)";
       }},
  };
  for (const RequestTextField &field : RequestTextFields()) {
    const auto readBack = kReadBack.find(field.name);
    if (readBack == kReadBack.end()) continue;  // a removal stores nothing
    SCOPED_TRACE(field.name);
    std::unique_ptr<WEB::IWebRunner> runner = field.make(text);
    if (!run(*runner)) continue;
    EXPECT_EQ(WRENCH::ConvertGBKToUtf8(readBack->second(*runner)), WRENCH::ConvertGBKToUtf8(text));
  }
}

}  // namespace
}  // namespace kv::test
