// FreedHeapMemory: how the process's heap keeps the memory a large reply
// gave back.
#pragma once

namespace kv::wire {

/// Keeps up to 64 MiB of freed memory mapped per heap and takes blocks up
/// to 32 MiB from the heap; done once per process, before its first engine.
void KeepFreedHeapMemory() noexcept;

}  // namespace kv::wire
