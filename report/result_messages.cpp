/*
 * Turns a result record's kind and code into the text the operator reads. ResultMessage switches
 * on the kind: the two description-file kinds go to their own text functions, and the PC-helper,
 * boot and command kinds search their code table and fall back to a fixed default. The
 * flash-mismatch kind formats its code into a sentence. Any other kind is looked up by the kind
 * itself in kFixedKindTexts, and the code is ignored. Every table is a flat array of code/text
 * pairs searched in order by lookup, so on a duplicate code the first row wins.
 */
#include "report/result_messages.h"

#include <cstdio>

#include "base/context.h"
#include "cmd/command_codes.h"
#include "link/boot_codes.h"
#include "link/lib_pc_codes.h"
#include "report/desc_messages.h"

// Defined outside the anonymous namespace so the header's extern declaration links to it.
// ResultMessage returns it for BOOT_WAKEUP_TIMEOUT before kBootTexts is searched.
const char* const kBootTimeoutText =
    "The handset did not answer within 25 s. Check the cable and the serial port, then start "
    "again and switch the handset on while the tool waits.";

namespace {

// One table row. The text is a string literal with static storage, so lookup can hand back the
// bare pointer.
struct CodeText {
  int32_t code;
  const char* text;
};

// The texts of the PC-side port and file helpers (kind 5).
constexpr CodeText kLibPcTexts[] = {
    {LIBPC_FILE_INFO_FAILED, "LIB_PC : The calculation of the file size create an error"},
    {LIBPC_SPM_NOT_FOUND, "LIB_PC : File not found"},
    {LIBPC_SPM_TOO_LONG, "LIB_PC : The size of the SPM is too long"},
    {LIBPC_BAD_BYTE_COUNT, "LIB_PC : Bad length when you want to convert Little - big indien"},
    {LIB_PC_WRITE_FAILED, "LIB_PC : Cannot write the output file"},
};
// %8x pads with spaces, not zeros, to eight hex digits. The code is cast to unsigned first, so a
// negative code prints as its 32 bits: -1 gives "ffffffff".
constexpr const char* kLibPcDefaultFormat = "LIB_PC : Default error number _ 0x%8x";

// The texts of the boot handshake (kind 6).
constexpr CodeText kBootTexts[] = {
    {BOOT_SPM_NOT_PRESENT, "BOOT : The bootstrap (SPM) is not present on the disk"},
    {BOOT_SPM_TOO_LONG, "BOOT : The bootstrap (SPM) is too long"},
    {BOOT_PROJECT_NOT_PCF5087,
     "BOOT : BOOT FROM A PCF5087. Please select a project specific to a PCF5087"},
    {BOOT_UNKNOWN_PROCESSOR, "BOOT : The processor does not known, Acknowledge unknown"},
    {BOOT_NO_CHIP_SELECT_CONFIG, "BOOT : Chip select requested is impossible"},
    {BOOT_BAD_ACK, "BOOT : Bad acknowledge receive from the mobile (Transmission problem)"},
    {BOOT_STACK_POINTER_NOT_SET,
     "BOOT : Problem with program in external RAM : StackPointer not set"},
    {BOOT_NO_FLASH_ID_ACK, "BOOT : Bad acknowledgement during the identification of the flash"},
    {BOOT_FLASH_ID_TIMEOUT, "BOOT : Timeout during the flash identification"},
    {BOOT_UNKNOWN_FLASH_ID, "BOOT : The terminal GSM flash id is unknown"},
    {BOOT_UNKNOWN_MANUFACTURER, "BOOT : The manufacturer of terminal GSM flash is unknown"},
};
// Returned for any boot code that is not in kBootTexts.
constexpr const char* kBootDefaultText = "BOOT : Problem during the boot sequence";

// The texts of the bootstrap's commands (kind 8).
constexpr CodeText kCommandTexts[] = {
    {CMD_BAD_ACK, "COMMAND : Bad command acknowledge "},
    {CMD_BAD_SPEED_ACK, "COMMAND : Bad change speed acknowledge "},
    {CMD_BAD_SPEED_CHECKSUM, "COMMAND : Bad change speed checksum "},
    {CMD_SPEED_CONTROL, "COMMAND : Speed control err "},
    {CMD_BAD_PMU_ACK, "COMMAND : bad set PMU acknowledge "},
    {CMD_BAD_ERASE_ACK, "COMMAND : bad erase command acknowledge "},
    {CMD_ERASE_ABORTED, "COMMAND : Erase processing aborted "},
    {CMD_ERASE_FAILED, "COMMAND : Erase processing failed "},
    {CMD_ERASE_FAILED_DQ6, "COMMAND : Erase processing failed DQ6 "},
    {CMD_ERASE_FAILED_DQ6_BIS, "COMMAND : Erase processing failed DQ6 bis"},
    {CMD_ERASE_DEFAULT_ABORTED, "COMMAND : Erase processing default aborted"},
    {CMD_BAD_READ_ACK, "COMMAND : bad read command acknowledge "},
    {CMD_BAD_READ_PARAMS, "COMMAND : bad read command parameter"},
    {CMD_CHECKSUM, "COMMAND : Checksum error during the read command "},
    {CMD_SWITCH_OFF, "COMMAND : Switch off error"},
    {CMD_BAD_NAND_FORMAT_ACK, "COMMAND : Bad NAND Format command err"},
    {CMD_BAD_NAND_DUMP_ACK, "COMMAND : Bad NAND Dump command err"},
    {CMD_NAND_FILE_OPEN, "NAND FILE OPEN ERR"},
    {CMD_VOLUME_INVALID, "Current active drive volume is invalidate"},
    {CMD_FFS_FULL, "FFS FULL"},
    {CMD_FILE_ID_INVALID, "File ID is invalidate"},
    {CMD_MAX_OPEN_FILES, "MAX OPEN FILES"},
    {CMD_FILE_ID_OR_NAME_NULL, "File ID or NAME is NULL"},
    {CMD_UNKNOWN_NAND_ERROR, "Unknown NAND dump error"},
    {CMD_PATH_INVALID, "Path is invalidate"},
    {CMD_PATH_OR_LENGTH_INVALID, "Pathname or length is invalidate"},
    {CMD_FILE_NOT_FOUND, "Not founded file name"},
    {CMD_FILE_NOT_OPENED, "File is not opened"},
    {CMD_FILE_PERMISSION, "File permission error"},
};
// Returned for any command code that is not in kCommandTexts.
constexpr const char* kCommandDefaultText = "COMMAND : Command error";

// The fixed texts of the kinds that carry no code of their own.
constexpr CodeText kFixedKindTexts[] = {
    {RESULT_DOWNLOAD_ERROR, "Error during the download"},
    {RESULT_SECTOR_START_NACK, "Problem : Bad acknowledge when the sector download start"},
    {RESULT_SECTOR_ERROR, "Problem : Error during the sector donwload"},
    {RESULT_SECTOR_ACK_ERROR, "Problem : Error acknowledge during the sector donwload"},
    {RESULT_BAD_CHECKSUM, "Problem : Bad checksum"},
    {RESULT_DOWNLOAD_TIMEOUT, "Timeout during the download"},
};

// N is deduced from the array, so a table can grow with no count to keep in step. A null result
// means no row matched, and each caller picks its own fallback.
template <size_t N>
const char* lookup(const CodeText (&table)[N], int32_t code) {
  for (const CodeText& row : table) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

std::string libPcText(int32_t code) {
  if (const char* text = lookup(kLibPcTexts, code)) return text;
  // 100 bytes holds the default format's prefix plus eight digits; snprintf truncates rather than
  // writing past the buffer.
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, kLibPcDefaultFormat, static_cast<unsigned>(code));
  return buffer;
}

// The two flash identities of a resumed dump that stopped after the boot.
std::string otherFlashText(int32_t code) {
  // The two top bytes of the code are printed as this handset's flash and the two low bytes as the
  // dump's: 0x12345678 gives "(12:34)" and "(56:78)". Shifting by 24 needs no mask because the
  // value is unsigned 32-bit.
  const auto bits = static_cast<uint32_t>(code);
  char buffer[200];
  std::snprintf(buffer, sizeof buffer,
                "This handset's flash (%02X:%02X) is not the one the interrupted dump was read "
                "from (%02X:%02X): nothing was appended.",
                bits >> 24, (bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF);
  return buffer;
}

}  // namespace

// Only the kinds named in the cases read `code`. Every other kind, success included, is searched
// for in kFixedKindTexts and gives empty when it is absent.
std::string ResultMessage(int32_t kind, int32_t code) {
  switch (kind) {
    case RESULT_FLASH_FILE_ERROR:
      return FlashFileErrorText(code);
    case RESULT_CONFIG_FILE_ERROR:
      return ConfigFileErrorText(code);
    case RESULT_LIB_PC_ERROR:
      return libPcText(code);
    case RESULT_BOOT_ERROR: {
      // Tested before the table so that the time-out panel's longer text is the one returned.
      if (code == BOOT_WAKEUP_TIMEOUT) return kBootTimeoutText;
      const char* text = lookup(kBootTexts, code);
      return text != nullptr ? text : kBootDefaultText;
    }
    case RESULT_OTHER_FLASH:
      return otherFlashText(code);
    case RESULT_COMMAND_ERROR: {
      const char* text = lookup(kCommandTexts, code);
      return text != nullptr ? text : kCommandDefaultText;
    }
    default: {
      // The kind, not the code, is the key here, since these kinds carry no code of their own.
      const char* text = lookup(kFixedKindTexts, kind);
      return text != nullptr ? text : "";
    }
  }
}
