/*
 * Keeps one growing byte vector for all transfers, created at 131072 bytes on first use.
 */
#include "cmd/transfer_buffer.h"

#include <new>
#include <vector>

namespace {
// Zeros until the first transfer; never cleared afterwards.
std::vector<uint8_t>& storage() {
  static std::vector<uint8_t> buffer(kTransferBufferBytes);
  return buffer;
}
}  // namespace

uint8_t* TransferBuffer(size_t bytes) {
  if (bytes > kTransferBufferMaxBytes) return nullptr;
  std::vector<uint8_t>& buffer = storage();
  // Growing moves the data, so earlier pointers die; a failed resize leaves the old buffer in
  // place.
  if (buffer.size() < bytes) {
    try {
      buffer.resize(bytes);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  return buffer.data();
}
