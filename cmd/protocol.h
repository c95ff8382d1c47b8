// What every command of the running bootstrap shares: the acknowledge, how a
// reply byte is read and how the PC sends its 32-bit parameters.
#pragma once

#include <cstdint>

// The bootstrap accepts a command with this byte.
inline constexpr uint8_t kAck = 0xC0;

// One reply byte, judged on its low 8 bits: a time-out shows as 0x9D.
uint8_t ReadReplyByte(int32_t port);
// Sends a 32-bit parameter, most significant byte first, in one write.
void SendWord(int32_t port, uint32_t value);
