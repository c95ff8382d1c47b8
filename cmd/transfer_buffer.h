// The process-wide buffer into which NOR blocks and NAND files are received.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kTransferBufferBytes = 131072;
// A described NAND file may be as large as the description allows.
inline constexpr size_t kTransferBufferMaxBytes = 16u * 1024u * 1024u;

// The buffer, grown to hold at least `bytes` (at most kTransferBufferMaxBytes);
// nullptr when more is asked for or the memory cannot be had. It never
// shrinks; a pointer from an earlier call stays valid until a call grows it.
uint8_t* TransferBuffer(size_t bytes = kTransferBufferBytes);
