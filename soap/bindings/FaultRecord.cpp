/*
 * Holds a fault and every part of it, linked together by SetOn, so that an error can be written
 * into the engine's fault without allocating.
 */
#include "FaultRecord.h"

namespace kv::wire {

void FaultRecord::SetOn(struct soap *engine) {
  fault_ = SOAP_ENV__Fault();
  detail_ = SOAP_ENV__Detail();
  detail12_ = SOAP_ENV__Detail();
  reason_ = SOAP_ENV__Reason();
  code_ = SOAP_ENV__Code();
  subcode_ = SOAP_ENV__Code();
  code_.SOAP_ENV__Subcode = &subcode_;
  fault_.detail = &detail_;
  fault_.SOAP_ENV__Detail = &detail12_;
  fault_.SOAP_ENV__Reason = &reason_;
  fault_.SOAP_ENV__Code = &code_;
  engine->fault = &fault_;
}

void FaultRecord::Lend(SOAP_ENV__Fault *read) {
  // Only null parts are filled, so a reply's own parts stay; a lent code_ already points at
  // subcode_ from SetOn.
  if (!read || read == &fault_) return;
  if (!read->detail) read->detail = &detail_;
  if (!read->SOAP_ENV__Detail) read->SOAP_ENV__Detail = &detail12_;
  if (!read->SOAP_ENV__Reason) read->SOAP_ENV__Reason = &reason_;
  if (!read->SOAP_ENV__Code)
    read->SOAP_ENV__Code = &code_;
  else if (!read->SOAP_ENV__Code->SOAP_ENV__Subcode)
    read->SOAP_ENV__Code->SOAP_ENV__Subcode = &subcode_;
}

}  // namespace kv::wire
