// The download context: every setting of the next operation, and what the
// boot learns from the handset.
#pragma once

#include <cstdint>

#include "base/result.h"

struct DownloadContext {
  int32_t v_DumpStartSector = 0;
  int32_t v_DumpEndSector = 269;
  int32_t v_EraseStartSector = 0;
  int32_t v_EraseEndSector = 269;
  int32_t v_EraseMode = 0;  // 0 whole flash, 1 sector range
  int32_t v_ComPort = 4;
  int32_t v_PMUFlag = 0;
  int32_t v_SpeedIndex = 2;
  int32_t v_SkipDownload = 0;
  int32_t v_ProjectType = 2;
  uint8_t a_ChipSelectConfig[4] = {0, 0, 0, 0};
  uint8_t v_BootAck = 0;
  uint8_t v_FlashManufacturerId = 0;
  uint8_t v_FlashDeviceId = 0;
  int32_t v_OperationKind = 0;  // 0 a dump, 1 an erase or format
  int32_t v_NandFileIndex = 0;
  uint8_t v_NandPathLength = 0;
  char v_NandPath[43] = {};
};

// The one process-wide context; its initial values are the program's defaults.
extern DownloadContext sg_DownloadContext;
