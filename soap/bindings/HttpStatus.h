// The result of a reply that carries no SOAP message: its HTTP status, or
// SOAP_NO_DATA for a 200 without a body; such failures always hold a fault
// with the code "SOAP-ENV:Server".
#pragma once

#include "HttpFrame.h"

namespace kv::wire {

/// True when `result` is an HTTP status that the engine gives as its error
/// (any three digits the status line may hold).
inline bool IsHttpStatus(int result) { return result >= 100 && result < 1000; }

/// After the reply head was read and the body is no SOAP envelope: the
/// reply's HTTP status, or SOAP_NO_DATA for a 200 without a body.
/// `noElement`: the body holds no element at all (only blanks, comments,
/// processing instructions or an XML declaration), which a status of
/// success names in `text` (the fault's text, kept by the caller as long
/// as the fault).
int NotAnEnvelope(struct soap *engine, HttpFrame &frame, bool noElement, char (&text)[64]);

/// Sets the engine's error with a fault of the code "SOAP-ENV:Server" and
/// the text `text` (kept by the caller); returns `error`.
int ServerFault(struct soap *engine, const char *text, int error);

/// Gives a fault that the runtime made before it knew the SOAP version
/// the code of its side ("SOAP-ENV:Server" for its placeholder "detected").
void NameFaultSide(struct soap *engine);

/// Completes a failed reply: a 200 without a body becomes SOAP_NO_DATA,
/// and an HTTP status or SOAP_NO_DATA is recorded under "SOAP-ENV:Server".
/// A status from 600 on reads as the runtime reads any other unexpected
/// one: "HTTP Error", with the body as the detail.
int StatusFault(struct soap *engine, HttpFrame &frame);

/// A failed reply whose fault says nothing gets a text: for an input that
/// ended after the reply's head, that it ended; else the runtime's text for
/// its error (under "SOAP-ENV:Server" when it has no code either). A
/// server's fault, and an input that ended before any reply, are left as
/// they are.
void GiveReason(struct soap *engine);

}  // namespace kv::wire
