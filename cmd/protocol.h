// What every command of the running bootstrap shares: the acknowledge, the
// one exchange that sends a command byte and checks the byte that answers it,
// and how the PC sends its 32-bit parameters. Reply bytes are read with
// ReadReplyByte.
#pragma once

#include <cstdint>

#include "link/reply_byte.h"

// The bootstrap accepts a command with this byte.
inline constexpr uint8_t kAck = 0xC0;

// Sends `command` and reads the byte that answers it; true when that byte is
// `accepted`. The byte itself goes to `reply` when one is given, for a command
// whose answer has more than one meaning.
bool SendCommand(int32_t port, uint8_t command, uint8_t accepted = kAck, uint8_t* reply = nullptr);
// Sends a 32-bit parameter, most significant byte first, in one write.
void SendWord(int32_t port, uint32_t value);
