// The failure codes of the boot handshake, reported under RESULT_BOOT_ERROR.
// Each number is written here and nowhere else; the operator looks the
// messages up by number, so a number never changes.
#pragma once

#include <cstdint>

inline constexpr int32_t BOOT_SPM_NOT_PRESENT = 2;  // no step returns it; the operator's texts know it
inline constexpr int32_t BOOT_SPM_TOO_LONG = 3;     // no step returns it; the operator's texts know it
inline constexpr int32_t BOOT_WAKEUP_TIMEOUT = 4;   // no 0xBE before the time-out
inline constexpr int32_t BOOT_PROJECT_NOT_PCF5087 = 7;
inline constexpr int32_t BOOT_UNKNOWN_PROCESSOR = 8;      // the wake-up byte is not 0xBE
inline constexpr int32_t BOOT_NO_CHIP_SELECT_CONFIG = 9;  // no configuration for the project type
inline constexpr int32_t BOOT_BAD_ACK = 10;               // no step returns it; the operator's texts know it
inline constexpr int32_t BOOT_STACK_POINTER_NOT_SET = 11;  // the byte after 0x44 is not 0xA0
inline constexpr int32_t BOOT_NO_FLASH_ID_ACK = 12;        // no 0xC2 before the flash identity
inline constexpr int32_t BOOT_FLASH_ID_TIMEOUT = 13;
inline constexpr int32_t BOOT_UNKNOWN_FLASH_ID = 14;  // no step returns it; the operator's texts know it
inline constexpr int32_t BOOT_UNKNOWN_MANUFACTURER = 15;

// The started bootstrap's report (0x44) did not come: this base, plus the
// reads skipped before the last one (modulo 256) times 256, plus the last byte.
inline constexpr int32_t BOOT_NO_START_REPORT_BASE = 0x000A0000;
constexpr int32_t BootNoStartReportCode(uint8_t skipped, uint8_t last) {
  return BOOT_NO_START_REPORT_BASE + skipped * 256 + last;
}
