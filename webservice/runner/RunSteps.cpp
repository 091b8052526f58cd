#include "runner/RunSteps.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "KvProxy.h"
#include "SetCookie.h"
#include "Timeouts.h"
#include "keel/web/HttpUrl.h"
#include "keel/web/IWebSession.h"
#include "runner/ReplyRelease.h"
#include "wrench/LogMsg.h"
#include "wrench/TextConvert.h"

namespace KEEL::WEB {
namespace {

using Clock = std::chrono::steady_clock;

const char kSessionKey[] = "JSESSIONID";
const char kRouteCookie[] = "route";
// The cookies a reply may set for the session, in the order of their lines
// in the proxy's SetCookieLines.
const char *const kSessionCookies[] = {kSessionKey, kRouteCookie};
constexpr int kRedirect = 302;

// Holds the store's lock, taken by `deadline` (or without one), from
// construction to destruction, on every path.
class ServLockGuard {
 public:
  ServLockGuard(const boost::shared_ptr<IWebServLock> &lock, const Clock::time_point *deadline) : lock_(lock) {
    if (deadline)
      held_ = lock_->LockUntil(*deadline);
    else
      lock_->Lock();
  }
  ~ServLockGuard() {
    if (held_) lock_->Unlock();
  }
  ServLockGuard(const ServLockGuard &) = delete;
  ServLockGuard &operator=(const ServLockGuard &) = delete;
  /// False when the deadline came first.
  bool Held() const { return held_; }

 private:
  boost::shared_ptr<IWebServLock> lock_;
  bool held_ = true;
};

// The session as the run found it, before the exchange.
struct SessionBefore {
  std::string name;
  std::string value;
  std::string route;
  bool noRoute;
};

void LogUnsendable(const char *cookie, const wchar_t *what) {
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_WARN, (std::wstring(L"The cookie ") + WRENCH::AnsiToUnicode(cookie) + what +
                                             L" holds a control character or ';': it cannot go back whole")
                                                .c_str());
}

// Appends "name=value" to the Cookie header, as stored: the runtime's own
// cookies would go out percent-encoded. An empty cookie is not sent, one
// that cannot go back whole neither.
void AddCookie(std::string &header, const std::string &name, const std::string &value) {
  if (name.empty() || value.empty()) return;
  if (!kv::wire::CookieValueSendable(name) || !kv::wire::CookieValueSendable(value)) {
    LogUnsendable(name.c_str(), L" of the session");
    return;
  }
  header += header.empty() ? "Cookie: " : "; ";
  header += name;
  header += '=';
  header += value;
}

// Gives the engine only the session cookie and the route, in a header line
// of ours; `header` must outlive the call.
void GiveCookies(struct soap *engine, const SessionBefore &before, std::string &header) {
  soap_free_cookies(engine);
  AddCookie(header, before.name, before.value);
  AddCookie(header, kRouteCookie, before.route);
  engine->http_extra_header = header.empty() ? nullptr : header.c_str();
}

// The value the reply set for cookie `i` of kSessionCookies: false when it
// set none, or one that cannot go back whole (logged). An ended cookie's
// value is empty.
bool ReplyCookie(kv::wire::KvProxyBase &proxy, std::size_t i, kv::wire::SetCookie &cookie, std::string &value) {
  const std::string *line = proxy.ReplySetCookies().Line(i);
  if (!line || !kv::wire::ParseSetCookie(*line, cookie)) return false;
  if (cookie.ends) {
    value.clear();
    return true;
  }
  if (!kv::wire::CookieValueSendable(cookie.value)) {
    LogUnsendable(kSessionCookies[i], L" set by the server");
    return false;
  }
  value.assign(cookie.value);
  return true;
}

// The session cookie and the route of one reply are written together, and
// only by a run that CanUpdate lets write (no newer reply was taken over
// since this run read them). A session cookie that ended leaves the store
// empty and not valid, so that the next run makes a new session.
void TakeOverCookies(kv::wire::KvProxyBase &proxy, bool replyRead, const SessionBefore &before, IWebServLock &lock,
                     IWebCookieStore &store, IWebSession &session) {
  if (!lock.CanUpdate()) {
    if (store.IsDirty()) store.Commit();
    return;
  }
  if (!replyRead) return;
  kv::wire::SetCookie cookie;
  std::string value;
  if (ReplyCookie(proxy, 0, cookie, value) && value != before.value) {
    store.SetValue("JSESSIONID", kSessionKey);
    store.SetValue("VALUE", value);
    store.SetValue("DOMAIN", std::string(cookie.domain));
    store.SetValue("PATH", std::string(cookie.path));
    store.SetValid(!value.empty());
    store.Commit();
  }
  if (!before.noRoute && ReplyCookie(proxy, 1, cookie, value) && value != before.route) session.SetRoute(value);
}

int RefuseEndpoint(struct soap *engine, const char *why) {
  return soap_set_sender_error(engine, "Invalid endpoint", why, SOAP_TCP_ERROR);
}

// A request that cannot be sent as it is fails as the client's fault.
int RefuseRequest(struct soap *engine, const char *why) {
  return soap_set_sender_error(engine, why, nullptr, SOAP_CLI_FAULT);
}

// The fault text and code as the engine holds them; soap_fault makes sure
// there is a record to read.
void ReadFault(struct soap *engine, const char *&code, const char *&text) {
  code = text = nullptr;
  ::soap_fault(engine);
  const SOAP_ENV__Fault *fault = engine->fault;
  if (!fault) return;
  if (engine->version == 2) {
    if (fault->SOAP_ENV__Reason) text = fault->SOAP_ENV__Reason->SOAP_ENV__Text;
    if (fault->SOAP_ENV__Code) code = fault->SOAP_ENV__Code->SOAP_ENV__Value;
  } else {
    text = fault->faultstring;
    code = fault->faultcode;
  }
}

// The server's texts may hold a URL with the session in it: it is masked.
void LogNetworkError(const std::string &endpoint, const std::wstring &servName, int rc,
                     const WebServError &error) {
  using WRENCH::CLogMsg;
  CLogMsg::LogMsg(WRENCH::LV_INFO, L"--------------------网络错误--------------------");
  CLogMsg::LogMsg(WRENCH::LV_INFO, (L"EndPoint = " + MaskSessionIds(WRENCH::AnsiToUnicode(endpoint))).c_str());
  CLogMsg::LogMsg(WRENCH::LV_INFO, (L"ServName = " + servName).c_str());
  CLogMsg::LogMsg(WRENCH::LV_INFO, (L"Code = " + std::to_wstring(rc)).c_str());
  CLogMsg::LogMsg(WRENCH::LV_INFO, (L"FaultCode = " + MaskSessionIds(error.faultCode)).c_str());
  CLogMsg::LogMsg(WRENCH::LV_INFO, (L"FaultMessage = " + MaskSessionIds(error.faultMessage)).c_str());
  CLogMsg::LogMsg(WRENCH::LV_INFO, L"-----------------------------------------------");
}

// A runner needs a session for its cookie store; without one the run fails
// before anything is sent.
bool FailWithoutSession(WebServError &error, const std::wstring &servName) {
  error.code = SOAP_CLI_FAULT;
  error.isClientFault = true;
  error.faultCode = L"SOAP-ENV:Client";
  error.faultMessage = L"The runner has no session: SetServSession must be called before RunServ";
  LogNetworkError(std::string(), servName, error.code, error);
  return false;
}

enum class FaultKind { kServer, kClient, kOther };

// "SOAP-ENV:Server", SOAP 1.2 "SOAP-ENV:Receiver" and dotted forms such as
// "SOAP-ENV:Server.userException" are server faults; Client and Sender
// likewise client faults. Letter case does not matter.
FaultKind Classify(const std::wstring &code) {
  std::wstring lower = boost::to_lower_copy(code);
  static const std::wstring kPrefix = L"soap-env:";
  if (!boost::starts_with(lower, kPrefix)) return FaultKind::kOther;
  std::wstring local = lower.substr(kPrefix.size());
  local = local.substr(0, local.find(L'.'));
  if (local == L"server" || local == L"receiver") return FaultKind::kServer;
  if (local == L"client" || local == L"sender") return FaultKind::kClient;
  return FaultKind::kOther;
}

}  // namespace

void FillServError(const char *faultCode, const char *faultText, WebServError &error) {
  if (!faultCode) return;
  error.faultCode = WRENCH::ConvertUtf8ToGBK(faultCode);
  if (!faultText) return;
  // The runtime holds the fault's text as UTF-8, whoever is at fault.
  error.faultMessage = WRENCH::ConvertUtf8ToGBK(faultText);
  switch (Classify(error.faultCode)) {
    case FaultKind::kServer:
      error.isClientFault = false;
      break;
    case FaultKind::kClient:
      error.isClientFault = true;
      break;
    case FaultKind::kOther:
      break;
  }
}

namespace detail {
namespace {

// Fills the error record from the call's result and logs a failure; a
// redirect marks the store not valid.
void RecordResult(RunState &state, RunCall &call, const std::string &endpoint, int rc, IWebCookieStore *store) {
  struct soap *engine = &state.proxy;
  WebServError &error = state.error;
  error.code = rc;
  if (rc != 0) {
    if (rc == kRedirect) {
      error.redirectUrl = engine->endpoint;
      if (store) store->SetValid(false);
    }
    // A failed run reports only its own fault.
    error.isClientFault = false;
    error.faultCode.clear();
    error.faultMessage.clear();
    const char *code;
    const char *text;
    ReadFault(engine, code, text);
    const kv::wire::KvProxyBase::Connection connection = state.proxy.LastConnection();
    // The runtime (2.8) reports a connection that cannot be made as the
    // server's fault; callers rely on the client's, which 2.7 gave.
    if (connection == kv::wire::KvProxyBase::Connection::kFailed && code) code = "SOAP-ENV:Client";
    FillServError(code, text, error);
    // A reply refused as broken says why, in the transcript and the log too.
    if (const char *why = state.proxy.ReplyRefusal())
      error.faultMessage += L": " + WRENCH::ConvertUtf8ToGBK(why);
    // A connection closed or timed out before the reply leaves no fault
    // text behind.
    if (error.faultMessage.empty() && rc == SOAP_EOF && connection == kv::wire::KvProxyBase::Connection::kMade)
      error.faultMessage = L"No reply: the connection was closed or timed out";
    // Memory that could not be had is said in one way, whatever text the
    // runtime left, with the code of a run that found no memory anywhere.
    if (rc == SOAP_EOM) {
      error.code = -1;
      error.faultMessage = L"Web-service request failed: out of memory";
    }
    if (rc != kRedirect) LogNetworkError(endpoint, call.ServName(), error.code, error);
  }
}

}  // namespace

bool RunSteps(RunState state, RunCall &call) {
  const EngineSettings &set = state.settings;
  state.proxy.connect_timeout = set.connectTimeout;
  state.proxy.send_timeout = set.sendTimeout;
  state.proxy.recv_timeout = set.recvTimeout;
  state.proxy.transfer_timeout = set.transferTimeout;
  if (set.limitsSet) state.proxy.SetReplyLimits(set.maxReplyBytes, set.maxValueBytes);
  // The deadline counts from the call's start, before the wait for the
  // session's lock and across the redirects the host follows.
  const Clock::time_point start = set.callStart == Clock::time_point() ? Clock::now() : set.callStart;
  state.proxy.CountDeadlineFrom(start);
  if (!state.session) return FailWithoutSession(state.error, call.ServName());
  std::wstring addr = state.servAddr.empty() ? state.session->GetDefaultServAddr() : state.servAddr;

  // A handed-back URL is sent as the parser understood it, with the cookies
  // of the server it names, never those of another one.
  // The runner's own endpoint is built from the parsed address, never
  // from its text: the engine would read a path, a user or another port
  // out of it.
  std::string endpoint;
  const char *refused = nullptr;
  bool elsewhere = false;  // another server than the runner's
  HttpUrl url;
  if (!state.redirectUrl.empty()) {
    HttpUrl home;
    if (ParseHttpUrl(state.redirectUrl, url)) {
      endpoint = url.Text();
      elsewhere = !ParseServAddr(addr, home) || home.Authority() != url.Authority();
      if (elsewhere) addr = WRENCH::AnsiToUnicode(url.Authority());
    } else {
      endpoint = state.redirectUrl;
      refused = "The redirect URL is not a valid http URL";
    }
    state.redirectUrl.clear();
  } else if (ServEndpoint(addr, state.servPath, url)) {
    endpoint = url.Text();
  } else {
    // Logged as given, without a scheme of ours: the address may hold one
    // of its own ("https://...").
    endpoint = WRENCH::UnicodeToAnsi(addr) + "/" + WRENCH::UnicodeToAnsi(state.servPath);
    refused = addr.empty() ? "The endpoint has no host"
                           : "The server address is not a host name, IPv4 or [IPv6] address with an optional "
                             "port 1..65535";
  }

  struct soap *engine = &state.proxy;
  state.proxy.ForgetConnection();
  LetReplyGoAsRead(engine, false);
  // A request that cannot be sent touches no session: no store, no lock.
  const char *unsendable = refused ? nullptr : call.RequestRefusal();
  if (refused || unsendable) {
    const int rc = refused ? RefuseEndpoint(engine, refused) : RefuseRequest(engine, unsendable);
    RecordResult(state, call, endpoint, rc, nullptr);
    return false;
  }

  IWebCookieStore *store = state.session->GetCookieStore(addr);
  boost::shared_ptr<IWebServLock> lock = store->GetLock();
  // A call whose deadline passes while it waits for the session sends
  // nothing.
  const long long transferUs = kv::wire::TimeoutMicros(set.transferTimeout);
  const Clock::time_point deadline = start + std::chrono::microseconds(transferUs);
  ServLockGuard guard(lock, transferUs != 0 ? &deadline : nullptr);
  if (!guard.Held()) {
    RecordResult(state, call, endpoint, state.proxy.FailPastDeadline(kv::wire::CallDeadline::Wait::kSession),
                 store);
    return false;
  }

  // The route belongs to the runner's server.
  SessionBefore before{store->GetValue("JSESSIONID"), store->GetValue("VALUE"), state.session->GetRoute(), elsewhere};
  if (elsewhere) before.route.clear();
  std::string cookieHeader;
  GiveCookies(engine, before, cookieHeader);
  state.proxy.ReplySetCookies().Watch(kSessionCookies, sizeof kSessionCookies / sizeof kSessionCookies[0]);

  state.proxy.soap_endpoint = endpoint.c_str();
  const bool late = transferUs != 0 && Clock::now() >= deadline;
  const int rc = late ? state.proxy.FailPastDeadline() : call.Call();
  state.proxy.soap_endpoint = nullptr;
  engine->http_extra_header = nullptr;
  // Only a whole reply, read as it should be, goes as it is read.
  LetReplyGoAsRead(engine, set.readOnce && rc == 0);

  RecordResult(state, call, endpoint, rc, store);
  TakeOverCookies(state.proxy, call.ResponseEngine() != nullptr, before, *lock, *store, *state.session);
  return rc == 0;
}

void ReleaseEngineMemory(struct soap *engine) {
  soap_destroy(engine);
  soap_end(engine);
}

void LogClone(const void *clone) {
  // Formatted by hand, as a wide stream writes a pointer ("0x" and lower-case
  // digits): this runs for every request.
  static const wchar_t kPrefix[] = L"服务克隆指针是 0x";
  static const wchar_t kDigits[] = L"0123456789abcdef";
  wchar_t text[64];
  size_t n = sizeof kPrefix / sizeof kPrefix[0] - 1;
  std::wmemcpy(text, kPrefix, n);
  std::uintptr_t value = reinterpret_cast<std::uintptr_t>(clone);
  int shift = 60;
  while (shift > 0 && (value >> shift) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) text[n++] = kDigits[(value >> shift) & 0xF];
  text[n] = L'\0';
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, text);
}

void LogCloneRefused(const std::wstring &servName) {
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_TRACE, (L"服务不支持多线程 " + servName).c_str());
}

bool ClaimReply(const struct soap *engine, std::atomic<bool> &taken, const wchar_t *servName) {
  if (!engine || engine->user != ReleaseOnReadMark() || !taken.exchange(true)) return true;
  WRENCH::CLogMsg::LogMsg(WRENCH::LV_WARN,
                          (std::wstring(L"The result of ") + servName + L" was already taken: it is read once")
                              .c_str());
  return false;
}

void LogNoCall() { WRENCH::CLogMsg::LogMsg(WRENCH::LV_ERROR, L"Enter RunServImp SOAP_EOF"); }

}  // namespace detail
}  // namespace KEEL::WEB
