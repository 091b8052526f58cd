// DimeChunks: the data of a DIME record, whole or sent in chunks, taken
// from the runtime's streaming hooks (fdimewriteopen, fdimewrite,
// fdimewriteclose) as it arrives and joined in one engine block when the
// record ends. The runtime would allocate each record's or chunk's declared
// length before reading it (and keep a heap block per chunk); here a record
// costs only the bytes that came, and the proxy sees each chunk's head (the
// engine's dime fields) before its data. The runtime makes the record's
// part after the hooks, with the joined data but a size of 0; Settle gives
// the part its size. One record at a time; use from the engine's thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stdsoap2.h"

namespace kv::wire {

class DimeChunks {
 public:
  DimeChunks() = default;
  ~DimeChunks() { Reset(); }
  DimeChunks(const DimeChunks &) = delete;
  DimeChunks &operator=(const DimeChunks &) = delete;

  /// Forgets the record being read and any part not yet settled.
  void Reset();
  /// A record begins, `chunked` when its head has the chunk flag; the
  /// handle the runtime passes back to Write and Close.
  void *Open(bool chunked);
  /// Whether the next Write begins a chunk (the engine holds its head), and
  /// whether that chunk is the record's first.
  bool AtChunkStart() const { return !inChunk_; }
  bool FirstChunk() const { return chunks_ == 0; }
  /// Appends `size` bytes of the current chunk, whose head declared
  /// `declared` bytes; SOAP_OK, else Error().
  int Write(uint64_t declared, const char *data, size_t size);
  /// Why the record could not be read, as the runtime says it: a chunk
  /// declared over the runtime's bound on one chunk (SOAP_DIME_ERROR), or
  /// no memory (SOAP_EOM); 0 while it could.
  int Error() const { return error_; }
  /// Joins the record's data in one block of `engine` (NUL-terminated, as
  /// the runtime leaves it) and hands it to the runtime for the record's
  /// part; SOAP_EOM in the engine's error when there is no memory.
  void Close(struct soap *engine);
  /// Whether the last record closed before the data its head declared.
  bool Cut() const { return cut_; }
  /// Gives the size to the part among `parts` (and those after it) that
  /// holds the last joined record.
  void Settle(struct soap_multipart *parts);

 private:
  char *data_ = nullptr;  // malloc'd while the record is read
  size_t size_ = 0;
  size_t room_ = 0;
  uint64_t left_ = 0;     // bytes of the current chunk still to come
  bool inChunk_ = false;
  bool chunked_ = false;
  bool cut_ = false;
  uint64_t chunks_ = 0;
  int error_ = 0;
  const char *joined_ = nullptr;  // the last joined record's block, not yet settled
  size_t joinedSize_ = 0;
};

}  // namespace kv::wire
