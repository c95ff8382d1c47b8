// The chip-select configuration and the records that carry the bootstrap
// into the handset's RAM and start it.
#pragma once

#include <cstdint>

// A data record's header holds the payload length minus one in 13 bits.
inline constexpr uint32_t kDataRecordMaxBytes = 8192;

void dwl1_50SetStartAddr(int32_t port, uint32_t address);
// One data record of 1 to 8192 bytes; any other count sends nothing.
void dwl1_51DownloadBlock(int32_t port, const uint8_t* data, uint32_t count);
void dwl1_52JumpToStartAddress(int32_t port);
void dwl1_53SetSendCommand(int32_t port, uint8_t value);
void dwl1_54SetSendCommand2(int32_t port, uint16_t value);

// Sends the whole transfer for project type 1 or 2, its chip-select pairs
// from `chipSelectConfig` (the a_ChipSelectConfig of the context being
// booted). Returns 1, or BOOT_NO_CHIP_SELECT_CONFIG (nothing sent) for another
// project type or an image that type 1 cannot carry.
int32_t dwl1_1ConfigurationBootstrap(int32_t port, int32_t projectType, const uint8_t* image,
                                     uint32_t length, const uint8_t (&chipSelectConfig)[4]);
