// The failure codes of the bootstrap's commands, reported under
// RESULT_COMMAND_ERROR. Each number is written here and nowhere else: the
// commands return these names, and the retries, the operator's texts, the
// plain words and the progress lines read them. The operator looks the
// messages up by number, so a number never changes.
#pragma once

#include <cstdint>

// Link control: speed change, speed confirmation, PMU and GPIO set-up, switch-off.
inline constexpr int32_t CMD_BAD_ACK = 2;             // first answer to 0xE0, 0xEF or 0xEB not 0xC0
inline constexpr int32_t CMD_BAD_SPEED_ACK = 7;       // speed parameters not answered with 0xC3
inline constexpr int32_t CMD_BAD_SPEED_CHECKSUM = 8;  // the byte after 0xC3 not 0x00
inline constexpr int32_t CMD_SPEED_CONTROL = 9;       // no 0xCA at the new rate
inline constexpr int32_t CMD_BAD_PMU_ACK = 10;        // PMU set-up not completed with 0xCF
inline constexpr int32_t CMD_SWITCH_OFF = 20;         // switch-off not answered with 0xC0
inline constexpr int32_t CMD_BAD_GPIO_ACK = 21;       // GPIO set-up not completed with 0xC9; no message of its own

// Sector erase and NAND format.
inline constexpr int32_t CMD_BAD_ERASE_ACK = 11;          // erase command not answered with 0xC0
inline constexpr int32_t CMD_ERASE_ABORTED = 12;          // no 0xC5 before the erase status
inline constexpr int32_t CMD_ERASE_FAILED = 13;           // erase status 0xF3
inline constexpr int32_t CMD_ERASE_FAILED_DQ6 = 14;       // erase status 0xF4
inline constexpr int32_t CMD_ERASE_FAILED_DQ6_BIS = 15;   // erase status 0xF5
inline constexpr int32_t CMD_ERASE_DEFAULT_ABORTED = 16;  // any other erase status, or none
inline constexpr int32_t CMD_BAD_NAND_FORMAT_ACK = 22;    // NAND erase refused or not completed

// Memory read and data blocks.
inline constexpr int32_t CMD_BAD_READ_ACK = 17;     // read command not answered with 0xC0
inline constexpr int32_t CMD_BAD_READ_PARAMS = 18;  // read parameters not answered with 0xC7
inline constexpr int32_t CMD_CHECKSUM = 19;         // a data block failed its sum, or stopped coming

// NAND files: the command refused, and the handset's reasons for refusing a file.
inline constexpr int32_t CMD_BAD_NAND_DUMP_ACK = 23;
inline constexpr int32_t CMD_NAND_FILE_OPEN = 24;  // no command returns it; the operator's texts know it
inline constexpr int32_t CMD_VOLUME_INVALID = 25;
inline constexpr int32_t CMD_FFS_FULL = 26;
inline constexpr int32_t CMD_FILE_ID_INVALID = 27;
inline constexpr int32_t CMD_MAX_OPEN_FILES = 28;
inline constexpr int32_t CMD_FILE_ID_OR_NAME_NULL = 29;
inline constexpr int32_t CMD_UNKNOWN_NAND_ERROR = 30;
inline constexpr int32_t CMD_PATH_INVALID = 31;
inline constexpr int32_t CMD_PATH_OR_LENGTH_INVALID = 32;
inline constexpr int32_t CMD_FILE_NOT_FOUND = 33;
inline constexpr int32_t CMD_FILE_NOT_OPENED = 34;
inline constexpr int32_t CMD_FILE_PERMISSION = 35;

// Not handset answers, and never reported under RESULT_COMMAND_ERROR: the
// PC file could not be written whole (the sequences report
// {RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED}), and the operator stopped the
// all-files dump between two files (the sequence ends with {RESULT_STOPPED, 0}).
inline constexpr int32_t CMD_PC_WRITE_FAILED = 106;
inline constexpr int32_t CMD_STOPPED = 107;
