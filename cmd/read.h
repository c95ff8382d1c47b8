// Reading blocks of handset memory, each checked by its 32-bit byte sum.
#pragma once

#include <cstdint>

#include "cmd/command_codes.h"

// Returns 1, CMD_BAD_READ_ACK, CMD_BAD_READ_PARAMS or CMD_CHECKSUM.
int32_t dwl11_6ReadCommand(uint32_t address, uint32_t length, uint8_t* buffer, int32_t port);

// The memory read in two halves, so that the line can carry one block while
// the PC makes the one before durable: StartReadCommand sends 0xE6 and, once
// it is accepted, the length and the address, and returns; the handset then
// answers and sends the block, which waits in the port's input queue until
// FinishReadCommand takes the parameters' acknowledge and the block.
// StartReadCommand returns 1 or CMD_BAD_READ_ACK; FinishReadCommand 1,
// CMD_BAD_READ_PARAMS or CMD_CHECKSUM. A wrong acknowledge goes to `answer`
// when one is given (kTimeoutByte when none came).
int32_t StartReadCommand(uint32_t address, uint32_t length, int32_t port, uint8_t* answer = nullptr);
int32_t FinishReadCommand(uint32_t length, uint8_t* buffer, int32_t port, uint8_t* answer = nullptr);

// Receives a data block the bootstrap sends on its own. Returns 1 or
// CMD_CHECKSUM. Each byte may come up to one port time-out after the previous
// one; the first longer gap ends the block (CMD_CHECKSUM) without further
// waits, the positions that got nothing holding 0x9D.
int32_t dwl11_61ReadNAND(uint32_t length, uint8_t* buffer, int32_t port);
