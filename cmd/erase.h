// Erasing a NOR sector and formatting the NAND volume.
#pragma once

#include <cstdint>

#include "base/context.h"

inline constexpr uint8_t kCmdSectorErase = 0xE4;

// Returns 1 or 11.
int32_t dwl11_4EraseFlash(uint8_t command, uint32_t address, uint32_t size, uint8_t lead,
                          int32_t port);
// Reads how a sector erase ended. Returns 1 or 12..16.
int32_t dwl11_5FlashEraseResult(DownloadContext context);
// Sends the NAND erase; the completion byte is left to the caller. Returns 1 or 22.
int32_t dwl11_9NANDflash_erase(int32_t port);
