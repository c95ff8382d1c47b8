#include "cmd/protocol.h"

#include "platform/serial.h"

uint8_t ReadReplyByte(int32_t port) { return static_cast<uint8_t>(ComRdByte(port)); }

void SendWord(int32_t port, uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  ComWrt(port, bytes, sizeof bytes);
}
