// Reading blocks of handset memory, each checked by its 32-bit byte sum.
#pragma once

#include <cstdint>

#include "cmd/command_codes.h"

// Returns 1, CMD_BAD_READ_ACK, CMD_BAD_READ_PARAMS or CMD_CHECKSUM.
int32_t dwl11_6ReadCommand(uint32_t address, uint32_t length, uint8_t* buffer, int32_t port);
// Receives a data block the bootstrap sends on its own. Returns 1 or
// CMD_CHECKSUM. Each byte may come up to one port time-out after the previous
// one; the first longer gap ends the block (CMD_CHECKSUM) without further
// waits, the positions that got nothing holding 0x9D.
int32_t dwl11_61ReadNAND(uint32_t length, uint8_t* buffer, int32_t port);
