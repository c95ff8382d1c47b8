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
  // An output of the operation could not be held by this run alone before
  // the boot: nothing was sent and nothing appended. The code says why
  // (OUTPUT_HELD, OUTPUT_NOT_A_FILE, OUTPUT_UNWRITABLE).
  RESULT_OUTPUT_REFUSED = 103,
  // A NOR dump was asked for into an output whose interrupted dump's resume
  // record waits: it must be continued or started over explicitly. Nothing
  // was sent.
  RESULT_DUMP_PENDING = 104,
  // The resume record no longer proves the output it is beside (the code
  // says how: RECORD_*): nothing was sent and the output is as it was.
  RESULT_RECORD_UNTRUE = 105,
  // The all-files NAND dump was asked for with a file-system description
  // that lists no file: there was nothing to dump, and nothing was sent.
  RESULT_NOTHING_LISTED = 106,
};

// Codes of RESULT_OUTPUT_REFUSED.
inline constexpr int32_t OUTPUT_HELD = 1;        // another run holds it
inline constexpr int32_t OUTPUT_NOT_A_FILE = 2;  // a FIFO, a device, a socket or a folder
inline constexpr int32_t OUTPUT_UNWRITABLE = 3;  // it cannot be opened for writing

// Codes of RESULT_RECORD_UNTRUE.
inline constexpr int32_t RECORD_GONE = 1;        // no record, or one that does not read
inline constexpr int32_t RECORD_CHANGED = 2;     // another record, or the output's length changed, since it was proven
inline constexpr int32_t RECORD_SHORTER = 3;     // the output is shorter than the record keeps
inline constexpr int32_t RECORD_LONGER = 4;      // the output holds more than one block beyond it
inline constexpr int32_t RECORD_NOT_KEPT = 5;    // the kept blocks' SHA-256 differs
inline constexpr int32_t RECORD_CANNOT_CUT = 6;  // the output could not be cut back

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
