// The result record of an operation, its kinds, and the status that every
// step function returns.
#pragma once

#include <cstdint>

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
  // The operator stopped the operation (Ctrl-C, a signal, the window's Stop).
  RESULT_STOPPED = 100,
  // The settings check refused the operation: nothing was sent.
  RESULT_REFUSED = 101,
  // A resumed NOR dump met a handset whose flash identity is not the one the
  // interrupted dump was read from: nothing was appended. The code holds both
  // identities (OtherFlashCode).
  RESULT_OTHER_FLASH = 102,
};

// The code of RESULT_OTHER_FLASH: the handset's manufacturer and device
// bytes, then the record's, most significant first.
constexpr int32_t OtherFlashCode(uint8_t manufacturer, uint8_t device, uint8_t recordedManufacturer,
                                 uint8_t recordedDevice) {
  return static_cast<int32_t>(static_cast<uint32_t>(manufacturer) << 24 |
                              static_cast<uint32_t>(device) << 16 |
                              static_cast<uint32_t>(recordedManufacturer) << 8 | recordedDevice);
}

// Status of every step function: 1 is success, anything else a failure code.
inline constexpr int32_t STATUS_OK = 1;

// Code of kind RESULT_LIB_PC_ERROR: an output file could not be written whole.
inline constexpr int32_t LIB_PC_WRITE_FAILED = 6;
