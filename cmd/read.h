// Reading blocks of handset memory, each checked by its 32-bit byte sum.
#pragma once

#include <cstdint>

// Returns 1, 17 (not accepted), 18 (parameters refused) or 19 (checksum).
int32_t dwl11_6ReadCommand(uint32_t address, uint32_t length, uint8_t* buffer, int32_t port);
// Receives a data block the bootstrap sends on its own. Returns 1 or 19.
// Each byte may come up to one port time-out after the previous one; the first
// longer gap ends the block (19) without further waits, the positions that got
// nothing holding 0x9D.
int32_t dwl11_61ReadNAND(uint32_t length, uint8_t* buffer, int32_t port);
