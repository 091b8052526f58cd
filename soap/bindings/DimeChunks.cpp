#include "DimeChunks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kv::wire {

void DimeChunks::Reset() {
  Open(false);
  joined_ = nullptr;
  joinedSize_ = 0;
}

void *DimeChunks::Open(bool chunked) {
  std::free(data_);
  data_ = nullptr;
  size_ = room_ = 0;
  left_ = 0;
  inChunk_ = false;
  chunked_ = chunked;
  cut_ = false;
  chunks_ = 0;
  error_ = 0;
  return this;
}

int DimeChunks::Write(uint64_t declared, const char *data, size_t size) {
  if (!inChunk_) {
    inChunk_ = true;
    left_ = declared;
    ++chunks_;
    // The runtime's bound on a chunk; it reads a whole record of any length.
    if (chunked_ && declared > SOAP_MAXDIMESIZE && !error_) error_ = SOAP_DIME_ERROR;
  }
  if (error_) return error_;
  if (size > left_) size = static_cast<size_t>(left_);  // the runtime never passes more
  if (size > room_ - size_) {
    // Grown by what arrives, never by what a head declares.
    const size_t room = std::max({size_ + size, room_ * 2, size_t{4096}});
    char *grown = static_cast<char *>(std::realloc(data_, room));
    if (!grown) return error_ = SOAP_EOM;
    data_ = grown;
    room_ = room;
  }
  if (size) std::memcpy(data_ + size_, data, size);
  size_ += size;
  left_ -= size;
  if (left_ == 0) inChunk_ = false;
  return SOAP_OK;
}

void DimeChunks::Close(struct soap *engine) {
  cut_ = inChunk_ && !error_;
  if (room_ > size_ + size_ / 4) {
    // The slack goes before the copy, so that the record's memory peaks at
    // about twice its size.
    if (char *fit = static_cast<char *>(std::realloc(data_, size_ ? size_ : 1))) data_ = fit;
  }
  // The runtime gives a record without the chunk flag and without data no
  // block at all.
  const bool none = !chunked_ && size_ == 0 && !cut_;
  char *block = nullptr;
  if (!error_ && !none) block = static_cast<char *>(soap_malloc(engine, size_ + 1));
  if (block) {
    if (size_) std::memcpy(block, data_, size_);
    block[size_] = '\0';
    joined_ = block;
    joinedSize_ = size_;
  } else if (!engine->error && !none) {
    engine->error = error_ ? error_ : SOAP_EOM;
  }
  engine->dime.ptr = block;
  std::free(data_);
  data_ = nullptr;
  size_ = room_ = 0;
}

void DimeChunks::Settle(struct soap_multipart *parts) {
  if (!joined_) return;
  for (struct soap_multipart *part = parts; part; part = part->next) {
    if (part->ptr != joined_) continue;
    part->size = joinedSize_;
    joined_ = nullptr;
    return;
  }
}

}  // namespace kv::wire
