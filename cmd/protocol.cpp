/*
 * Builds the command exchange and the 32-bit parameter send on the serial helpers; SendCommand
 * always reads exactly one reply byte.
 */
#include "cmd/protocol.h"

#include "platform/serial.h"

bool SendCommand(int32_t port, uint8_t command, uint8_t accepted, uint8_t* reply) {
  ComWrtByte(port, command);
  const uint8_t answer = ReadReplyByte(port);
  if (reply != nullptr) *reply = answer;
  return answer == accepted;
}

void SendWord(int32_t port, uint32_t value) {
  // For 0x12345678 the bytes go out as 12 34 56 78.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  ComWrt(port, bytes, sizeof bytes);
}
