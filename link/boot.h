// Waking the handset's PCF5087 boot ROM, sending it the bootstrap and
// reading the flash identity.
#pragma once

#include <cstdint>

#include "base/context.h"

// Boot codes (kind RESULT_BOOT_ERROR).
inline constexpr int32_t BOOT_WAKEUP_TIMEOUT = 4;
inline constexpr int32_t BOOT_PROJECT_NOT_PCF5087 = 7;
inline constexpr int32_t BOOT_UNKNOWN_PROCESSOR = 8;
inline constexpr int32_t BOOT_NO_CHIP_SELECT_CONFIG = 9;
inline constexpr int32_t BOOT_STACK_POINTER_NOT_SET = 11;
inline constexpr int32_t BOOT_NO_FLASH_ID_ACK = 12;
inline constexpr int32_t BOOT_FLASH_ID_TIMEOUT = 13;
inline constexpr int32_t BOOT_UNKNOWN_MANUFACTURER = 15;

// Opens the port, loads "dwl87.spm", waits for the boot ROM, sends the
// bootstrap and reads the flash identity into the context. Leaves the port
// open in every case; the caller closes it.
// Project type 1 with an image of more than 8192 bytes is refused with code 9
// before anything is sent or DTR raised.
DownloadResult dwl1_0boot(DownloadContext& context);
int32_t dwl1_2BootCoherence(int32_t ack, int32_t projectType);
int32_t dwl1_3GetTypeFlash(DownloadContext& context);
