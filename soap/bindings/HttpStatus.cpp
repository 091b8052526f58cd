#include "HttpStatus.h"

#include <cstdio>
#include <cstring>

namespace kv::wire {
namespace {

constexpr int kOk = 200;
const char kServerCode[] = "SOAP-ENV:Server";
const char kHttpError[] = "HTTP Error";

int NoData(struct soap *engine) { return ServerFault(engine, "The HTTP 200 reply has no body", SOAP_NO_DATA); }

}  // namespace

int ServerFault(struct soap *engine, const char *text, int error) {
  soap_set_receiver_error(engine, text, nullptr, error);
  const char **code = soap_faultcode(engine);
  if (code) *code = kServerCode;
  return engine->error = error;
}

void NameFaultSide(struct soap *engine) {
  if (!engine->fault) return;
  const char **code = soap_faultcode(engine);
  if (!code || !*code) return;
  if (std::strcmp(*code, "detected") == 0)
    *code = kServerCode;
  else if (std::strcmp(*code, "at source") == 0)
    *code = "SOAP-ENV:Client";
}

int NotAnEnvelope(struct soap *engine, HttpFrame &frame, bool noElement, char (&text)[64]) {
  const int status = engine->status;
  if (status == kOk && frame.BodyEmpty(engine)) return StatusFault(engine, frame);
  if (!(status >= 200 && status < 300) && status != 400 && status != 500) return engine->error;
  if (noElement && status >= 200 && status < 300) {
    std::snprintf(text, sizeof text, "The HTTP %d reply's body holds no element", status);
    return ServerFault(engine, text, status);
  }
  ServerFault(engine, kHttpError, status);
  return StatusFault(engine, frame);
}

int StatusFault(struct soap *engine, HttpFrame &frame) {
  // The runtime gives the status of the line it read as its error.
  if (frame.HeadCut()) return ServerFault(engine, "The reply ended inside its HTTP head", SOAP_EOF);
  // The runtime reads the body of an unexpected status below 600 as the
  // fault's detail, and returns one from 600 on before its body.
  const int status = engine->status;
  if (engine->error == status && status >= 600 && IsHttpStatus(status)) {
    const char *body = soap_http_get_body(engine, nullptr);
    (void)soap_end_recv(engine);
    engine->keep_alive = 0;
    // A body whose framing broke where the runtime read it is no detail.
    if (frame.LengthRefused()) return frame.ReportLengthRefused(engine);
    soap_set_receiver_error(engine, kHttpError, body, status);
  }
  // The runtime gives an empty 200 as 200 or as the end of the input (as a
  // zlib error when it is to be inflated).
  if ((engine->error == kOk || engine->error == SOAP_EOF || engine->error == SOAP_ZLIB_ERROR) &&
      engine->status == kOk && !frame.HeadCut() && !frame.Short() && frame.BodyEmpty(engine))
    NoData(engine);
  if (!IsHttpStatus(engine->error) && engine->error != SOAP_NO_DATA) return engine->error;
  ::soap_fault(engine);
  const char **code = soap_faultcode(engine);
  if (code) *code = kServerCode;
  const char **text = soap_faultstring(engine);
  if (text && !*text) *text = kHttpError;
  return engine->error;
}

void GiveReason(struct soap *engine) {
  const int error = engine->error;
  // A server's fault says what it says; an input that ended before any
  // reply came is the caller's to tell (a connection closed or timed out).
  if (error == SOAP_OK || error == SOAP_FAULT || error == SOAP_CLI_FAULT || error == SOAP_SVR_FAULT ||
      error == SOAP_MUSTUNDERSTAND || error == SOAP_VERSIONMISMATCH || (error == SOAP_EOF && engine->status == 0))
    return;
  const char *said = ::soap_fault_string(engine);
  if (said && *said) return;
  if (error == SOAP_EOF) {
    ServerFault(engine, "The reply ended before its message was whole", SOAP_EOF);
    return;
  }
  const char **code = soap_faultcode(engine);
  const bool coded = code && *code && **code;
  soap_set_fault(engine);
  if (!coded && code) *code = kServerCode;
}

}  // namespace kv::wire
