// How a byte the handset sends back is read, by the boot exchange and by
// every command of the running bootstrap alike.
#pragma once

#include <cstdint>

#include "platform/serial.h"

// A read that timed out, as it shows when kept in a byte: 0x9D.
inline constexpr uint8_t kTimeoutByte = static_cast<uint8_t>(kComTimeout);

// The next byte the handset sends, judged on its low 8 bits, so that a read
// that timed out shows as kTimeoutByte and never as any awaited answer.
inline uint8_t ReadReplyByte(int32_t port) { return static_cast<uint8_t>(ComRdByte(port)); }
