#include "AttachmentParts.h"

#include "stdsoap2.h"

namespace kv::wire {
namespace {

static_assert(AttachmentParts::kMaxParts == 10000, "the refusal names the limit");

}  // namespace

void AttachmentParts::Start(uint64_t maxData) {
  *this = AttachmentParts();
  maxData_ = maxData;
  parts_ = 1;
}

bool AttachmentParts::DimeEnvelope(bool chunked) {
  chunkedEnvelope_ = chunked;
  return Error() == 0;
}

bool AttachmentParts::MimePart() {
  if (Error()) return false;
  ++parts_;
  return Error() == 0;
}

bool AttachmentParts::MimeData(const struct soap *engine, bool all) {
  if (Error()) return false;
  // The runtime moves the package's parts to its list at the end.
  const struct soap_multipart *part = held_ ? held_->next : all ? engine->mime.list : engine->mime.first;
  for (; part && (all || part != engine->mime.last); part = part->next) {
    if (maxData_ && part->size > maxData_) valueTooLong_ = true;
    held_ = part;
  }
  return Error() == 0;
}

bool AttachmentParts::Record(uint64_t size) {
  if (Error()) return false;
  ++parts_;
  value_ = size;
  return Hold();
}

bool AttachmentParts::Chunk(uint64_t size, bool fields) {
  if (Error()) return false;
  if (fields) ++parts_;
  value_ += size;
  return Hold();
}

bool AttachmentParts::Hold() {
  if (maxData_ && value_ > maxData_) valueTooLong_ = true;
  return Error() == 0;
}

const char *AttachmentParts::Refusal() const {
  if (chunkedEnvelope_) return "The reply's SOAP envelope comes in DIME chunks";
  return parts_ > kMaxParts ? "The reply holds more than 10000 attachment parts" : nullptr;
}

int AttachmentParts::Error() const {
  if (valueTooLong_) return SOAP_LENGTH;
  return Refusal() ? SOAP_SYNTAX_ERROR : 0;
}

}  // namespace kv::wire
