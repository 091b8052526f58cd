// AttachmentParts: the bounds on the parts of a MIME or DIME reply. A reply
// with more than kMaxParts parts is refused, and so is a DIME record that
// declares more data than one value may hold, or a MIME part that holds
// more.
//
// The parts are never read a second time: the proxy reports each MIME part
// and each DIME record and chunk as the runtime reaches it, through the
// runtime's hooks, once it has read its head and before it allocates room
// for its data. So the bounds hold wherever the runtime finds the parts,
// those before a MIME package's root among them. A DIME record sent in
// chunks is one part and one value, the sum of its chunks; a chunk after
// the first that declares options, an id or a type (which the runtime keeps
// in memory of their own, and then ignores) counts as a part too, so that
// no chunking makes a reply cost more than a small multiple of its size.
// An envelope sent in DIME chunks is refused at its first head: the runtime
// reads the heads after it out of step with DIME's layout (and fails on
// every standard one).
#pragma once

#include <cstdint>

struct soap;
struct soap_multipart;

namespace kv::wire {

class AttachmentParts {
 public:
  static constexpr int kMaxParts = 10000;

  /// Counts nothing, and has refused nothing, until Start.
  void Stop() { *this = AttachmentParts(); }
  /// Starts a reply. Its first part (a package's first MIME part or the
  /// DIME envelope record, which the runtime reads without its hooks)
  /// counts at once. A DIME record's data over `maxData` bytes (0: no
  /// bound) is refused.
  void Start(uint64_t maxData);
  /// The DIME envelope record's head was read; `chunked` when it has the
  /// chunk flag (refused). False once the reply was refused.
  bool DimeEnvelope(bool chunked);
  /// A MIME part the runtime is about to read (any but the package's
  /// first); false once the reply was refused.
  bool MimePart();
  /// Holds the MIME parts of `engine` that the runtime has read whole to
  /// the bound on one value, as DIME records are: those before the one it
  /// reads, or with `all` (at the end of the reply) every one. False once
  /// the reply was refused.
  bool MimeData(const struct soap *engine, bool all);
  /// A DIME record whose head declares `size` bytes of data (its first
  /// chunk's, when chunked); false once the reply was refused.
  bool Record(uint64_t size);
  /// A chunk after a record's first, declaring `size` bytes; `fields` when
  /// its head declares options, an id or a type. False once the reply was
  /// refused.
  bool Chunk(uint64_t size, bool fields);
  /// Why the reply was refused for its parts; null while it was not (or
  /// when it was refused for the length of a value).
  const char *Refusal() const;
  /// Whether a DIME record was refused for the length of its data.
  bool ValueTooLong() const { return valueTooLong_; }
  /// The engine's error for the refusal: SOAP_LENGTH for a value,
  /// SOAP_SYNTAX_ERROR otherwise; 0 while nothing was refused.
  int Error() const;

 private:
  bool Hold();

  int parts_ = 0;
  const struct soap_multipart *held_ = nullptr;  // the last MIME part held to the bound
  uint64_t value_ = 0;  // the data of the current DIME record's chunks so far
  uint64_t maxData_ = 0;
  bool chunkedEnvelope_ = false;
  bool valueTooLong_ = false;
};

}  // namespace kv::wire
