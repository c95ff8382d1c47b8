// Waking the handset's PCF5087 boot ROM, sending it the bootstrap and
// reading the flash identity.
#pragma once

#include <cstdint>

#include "base/context.h"
#include "link/boot_codes.h"

// Opens the port, loads "dwl87.spm", waits for the boot ROM, sends the
// bootstrap and reads the flash identity into the context. Leaves the port
// open in every case; the caller closes it.
// Project type 1 with an image of more than 8192 bytes is refused with
// BOOT_NO_CHIP_SELECT_CONFIG before anything is sent or DTR raised.
DownloadResult dwl1_0boot(DownloadContext& context);
int32_t dwl1_2BootCoherence(int32_t ack, int32_t projectType);
int32_t dwl1_3GetTypeFlash(DownloadContext& context);
