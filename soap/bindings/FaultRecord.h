// The fault record a call's errors are written into. The runtime writes a
// failed call's code, text and detail through the pointers the generated
// soap_faultcode, soap_faultstring and soap_faultdetail return, which are
// null (or point near null) when it could not make the record for want of
// memory. A proxy therefore holds a record of its own, set on the engine
// before each call's request is sent, and a fault read from the reply
// borrows from it what it lacks: writing an error then needs no memory.
#pragma once

#include "soapH.h"

namespace kv::wire {

class FaultRecord {
 public:
  FaultRecord() = default;
  FaultRecord(const FaultRecord &) = delete;
  FaultRecord &operator=(const FaultRecord &) = delete;

  /// Empties the record, with every part an error is written into (SOAP
  /// 1.1 and 1.2: the reply's envelope decides which is used), and makes
  /// it the engine's fault.
  void SetOn(struct soap *engine);
  /// Gives `read`, a fault read from the reply, the parts it lacks from
  /// this record.
  void Lend(SOAP_ENV__Fault *read);
  /// Makes the record the engine's fault again, as it was, after a fault
  /// could not be read (the runtime then holds none).
  void Restore(struct soap *engine) { engine->fault = &fault_; }

 private:
  SOAP_ENV__Fault fault_;
  SOAP_ENV__Detail detail_;
  SOAP_ENV__Detail detail12_;
  SOAP_ENV__Reason reason_;
  SOAP_ENV__Code code_;
  SOAP_ENV__Code subcode_;
};

}  // namespace kv::wire
