// The download context (every setting of the next operation, and what the
// boot learns from the handset) and the result record of an operation.
#pragma once

#include <cstdint>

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

struct DownloadResult {
  int32_t kind = 0;
  int32_t code = 0;
};

inline bool operator==(const DownloadResult& a, const DownloadResult& b) {
  return a.kind == b.kind && a.code == b.code;
}

enum ResultKind : int32_t {
  RESULT_OK = 0,
  RESULT_DOWNLOAD_ERROR = 1,
  RESULT_FLASH_FILE_ERROR = 2,
  RESULT_CONFIG_FILE_ERROR = 3,
  RESULT_LIB_PC_ERROR = 5,
  RESULT_BOOT_ERROR = 6,
  RESULT_COMMAND_ERROR = 8,
  RESULT_SECTOR_START_NACK = 9,
  RESULT_SECTOR_ERROR = 10,
  RESULT_SECTOR_ACK_ERROR = 11,
  RESULT_BAD_CHECKSUM = 12,
  RESULT_DOWNLOAD_TIMEOUT = 13,
  // The operator stopped the operation (Ctrl-C); no panel shows it.
  RESULT_STOPPED = 100,
};

// Status of every step function: 1 is success, anything else a failure code.
inline constexpr int32_t STATUS_OK = 1;

// Code of kind RESULT_LIB_PC_ERROR: an output file could not be written whole.
inline constexpr int32_t LIB_PC_WRITE_FAILED = 6;
