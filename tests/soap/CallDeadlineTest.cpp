// One deadline bounds the whole call: its connect (across every address of
// a name, counted after the name's resolution), each wait to send and each
// wait for the reply. Against servers that stall at each of these
// steps, a call with a deadline of 1 s and time-outs of 20 s ends by its
// deadline, with the deadline's code and a fault that names the step; a
// send time-out without a deadline is named as such.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BoundedCall.h"
#include "LoopbackServer.h"
#include "NetCalls.h"
#include "Proxies.h"
#include "ScriptedServer.h"
#include "StalledListeners.h"
#include "WireTestUtil.h"

namespace kv::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kLong = 20;  // each time-out the deadline must come before, in seconds

struct Server {
  std::shared_ptr<void> holder;
  std::string url;
};

template <class T>
Server Hold(std::shared_ptr<T> server) {
  return {server, server->Url()};
}

Server Scripted(const std::string &reply) {
  return Hold(std::make_shared<ScriptedServer>(ScriptedServer::AtOnce(reply), true));
}

struct Outcome {
  int code = 0;
  std::string text;
  double seconds = 0;
};

// One call with a request of `requestBytes`; each time-out not given is
// kLong seconds.
Outcome Call(const std::string &url, int transferTimeout, int sendTimeout, size_t requestBytes) {
  std::optional<Outcome> outcome = CallWithin(seconds(120), [&] {
    VXClashRuleWebServiceSoapBindingProxy proxy(SOAP_ENC_MTOM);
    UseUtf8(proxy);
    proxy.connect_timeout = kLong;
    proxy.send_timeout = sendTimeout;
    proxy.recv_timeout = kLong;
    proxy.transfer_timeout = transferTimeout;
    proxy.soap_endpoint = url.c_str();
    std::string id = "r1";
    std::string name(requestBytes, 'n');
    CLASHRULE__renameClashRule rename;
    rename.ruleId = &id;
    rename.newName = &name;
    CLASHRULE__renameClashRuleResponse renamed;
    const auto start = std::chrono::steady_clock::now();
    Outcome o;
    o.code = proxy.renameClashRule(&rename, &renamed);
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.text = proxy.soap_fault_string() ? proxy.soap_fault_string() : "";
    return o;
  });
  if (!outcome) {
    ADD_FAILURE() << "the call did not end";
    return Outcome{};
  }
  return *outcome;
}

TEST(CallDeadline, EveryWaitEndsByTheDeadlineAndSaysWhichItWas) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
  const std::string envelope = LoopbackServer::Envelope("<ns:renameClashRuleResponse xmlns:ns=\"http://clash.ws.ruvu/\"/>");
  const std::string notConnected = "The connection was not made within the call's deadline of 1 s";
  const std::string notRead = "The server did not read the request within the call's deadline of 1 s";
  const std::string noReply = "The reply did not arrive within the call's deadline of 1 s";
  constexpr size_t kLarge = 4 << 20;
  struct Case {
    const char *name;
    std::function<Server()> server;
    int transferTimeout;
    int sendTimeout;
    size_t requestBytes;
    std::string text;
    int attempts = -1;  // connection attempts the call makes; -1: not counted
  } cases[] = {
      {"a listener whose backlog is full", [] { return Hold(std::make_shared<StalledListener>(StalledListener::FullBacklog())); },
       1, kLong, 10, notConnected},
      {"a name whose every address stalls (a full backlog)",
       [] {
         auto listener = std::make_shared<StalledListener>(StalledListener::FullBacklog());
         return Server{listener, "http://" + std::string(netcalls::kManyLoopbackName) + ":" +
                                     std::to_string(listener->Port()) + "/"};
       },
       1, kLong, 10, notConnected},
      {"a name resolved after the deadline (its address stalls)",
       [] {
         auto listener = std::make_shared<StalledListener>(StalledListener::FullBacklog());
         return Server{listener, "http://" + std::string(netcalls::kSlowLoopbackName) + ":" +
                                     std::to_string(listener->Port()) + "/"};
       },
       1, kLong, 10, notConnected, 0},
      {"a server that never reads the request", [] { return Hold(std::make_shared<StalledListener>(StalledListener::NeverReads())); },
       1, kLong, kLarge, notRead},
      {"a server that reads slowly", [] { return Hold(std::make_shared<SlowReader>(4096, milliseconds(20))); }, 1, kLong,
       kLarge, notRead},
      {"a server that never reads, without a deadline",
       [] { return Hold(std::make_shared<StalledListener>(StalledListener::NeverReads())); }, 0, -500000, kLarge,
       "The server did not read the request within the send time-out of 0.5 s"},
      {"no reply", [] { return Scripted(""); }, 1, kLong, 10, noReply},
      {"half a head", [head] { return Scripted(head.substr(0, 20)); }, 1, kLong, 10, noReply},
      {"a body with a length that stalls",
       [&] { return Scripted(head + "Content-Length: " + std::to_string(envelope.size()) + "\r\n\r\n" + envelope.substr(0, 40)); },
       1, kLong, 10, noReply},
      {"a chunked body that stalls in a chunk",
       [&] { return Scripted(head + "Transfer-Encoding: chunked\r\n\r\n100\r\n" + envelope.substr(0, 40)); }, 1, kLong, 10,
       noReply},
      {"a chunked body that stalls between chunks",
       [&] { return Scripted(head + "Transfer-Encoding: chunked\r\n\r\n28\r\n" + envelope.substr(0, 40) + "\r\n"); }, 1,
       kLong, 10, noReply},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Server server = c.server();
    const int attempts = netcalls::AllAttempts();
    const Outcome o = Call(server.url, c.transferTimeout, c.sendTimeout, c.requestBytes);
    EXPECT_EQ(o.code, SOAP_EOF);
    EXPECT_EQ(o.text, c.text);
    if (c.attempts >= 0) EXPECT_EQ(netcalls::AllAttempts() - attempts, c.attempts);
    // Well before the time-outs of 20 s it would otherwise wait for.
    EXPECT_LT(o.seconds, kLong / 2.0);
  }
}

}  // namespace
}  // namespace kv::test
