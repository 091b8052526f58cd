// A call answered from memory on a plain engine: the runtime alone, with
// none of the proxy's hooks, bounds or checks. Made as the runner makes a
// proxy (MTOM, UTF-8 text as it stands, replies read as plain trees) with
// one service's namespace table, so that a reply can be read both ways and
// the readings compared.
#pragma once

#include "MemoryReply.h"
#include "Namespaces.h"
#include "TypeNames.h"
#include "soapH.h"

namespace kv::test {

class RuntimeAlone {
 public:
  /// An engine with the namespace table of service `prefix` ("DEVICE").
  explicit RuntimeAlone(const char *prefix) {
    soap_init2(&engine_, SOAP_ENC_MTOM | SOAP_C_UTFSTRING | SOAP_XML_TREE, SOAP_ENC_MTOM | SOAP_C_UTFSTRING);
    soap_set_namespaces(&engine_, kv::wire::NamespacesOf(prefix));
    kv::wire::UseWireTypeNames(&engine_);
  }
  ~RuntimeAlone() {
    soap_destroy(&engine_);
    soap_end(&engine_);
    soap_done(&engine_);
  }
  RuntimeAlone(const RuntimeAlone &) = delete;
  RuntimeAlone &operator=(const RuntimeAlone &) = delete;

  /// Calls the generated client function `call` with a default request,
  /// answered by `reply`; what it read stays in the engine until this ends.
  template <class Request, class Response>
  int Call(MemoryReply &reply, int (*call)(struct soap *, const char *, const char *, Request *, Response &),
           Response &response) {
    reply.Connect(&engine_);
    Request request;
    return call(&engine_, MemoryReply::kEndpoint, "", &request, response);
  }

  struct soap *get() { return &engine_; }

 private:
  struct soap engine_;
};

}  // namespace kv::test
