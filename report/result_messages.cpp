#include "report/result_messages.h"

#include <cstdio>

#include "base/context.h"
#include "report/desc_messages.h"

const char* const kBootTimeoutText =
    "The handset did not answer within 25 s. Check the cable and the serial port, then start "
    "again and switch the handset on while the tool waits.";

namespace {

struct CodeText {
  int32_t code;
  const char* text;
};

// Table L: the PC-side port and file helpers.
constexpr CodeText kLibPcTexts[] = {
    {2, "LIB_PC : The calculation of the file size create an error"},
    {3, "LIB_PC : File not found"},
    {4, "LIB_PC : The size of the SPM is too long"},
    {5, "LIB_PC : Bad length when you want to convert Little - big indien"},
    {LIB_PC_WRITE_FAILED, "LIB_PC : Cannot write the output file"},
};
constexpr const char* kLibPcDefaultFormat = "LIB_PC : Default error number _ 0x%8x";

// Table B: the boot handshake.
constexpr CodeText kBootTexts[] = {
    {2, "BOOT : The bootstrap (SPM) is not present on the disk"},
    {3, "BOOT : The bootstrap (SPM) is too long"},
    {7, "BOOT : BOOT FROM A PCF5087. Please select a project specific to a PCF5087"},
    {8, "BOOT : The processor does not known, Acknowledge unknown"},
    {9, "BOOT : Chip select requested is impossible"},
    {10, "BOOT : Bad acknowledge receive from the mobile (Transmission problem)"},
    {11, "BOOT : Problem with program in external RAM : StackPointer not set"},
    {12, "BOOT : Bad acknowledgement during the identification of the flash"},
    {13, "BOOT : Timeout during the flash identification"},
    {14, "BOOT : The terminal GSM flash id is unknown"},
    {15, "BOOT : The manufacturer of terminal GSM flash is unknown"},
};
constexpr const char* kBootDefaultText = "BOOT : Problem during the boot sequence";

// Table M: the target commands.
constexpr CodeText kCommandTexts[] = {
    {2, "COMMAND : Bad command acknowledge "},
    {7, "COMMAND : Bad change speed acknowledge "},
    {8, "COMMAND : Bad change speed checksum "},
    {9, "COMMAND : Speed control err "},
    {10, "COMMAND : bad set PMU acknowledge "},
    {11, "COMMAND : bad erase command acknowledge "},
    {12, "COMMAND : Erase processing aborted "},
    {13, "COMMAND : Erase processing failed "},
    {14, "COMMAND : Erase processing failed DQ6 "},
    {15, "COMMAND : Erase processing failed DQ6 bis"},
    {16, "COMMAND : Erase processing default aborted"},
    {17, "COMMAND : bad read command acknowledge "},
    {18, "COMMAND : bad read command parameter"},
    {19, "COMMAND : Checksum error during the read command "},
    {20, "COMMAND : Switch off error"},
    {22, "COMMAND : Bad NAND Format command err"},
    {23, "COMMAND : Bad NAND Dump command err"},
    {24, "NAND FILE OPEN ERR"},
    {25, "Current active drive volume is invalidate"},
    {26, "FFS FULL"},
    {27, "File ID is invalidate"},
    {28, "MAX OPEN FILES"},
    {29, "File ID or NAME is NULL"},
    {30, "Unknown NAND dump error"},
    {31, "Path is invalidate"},
    {32, "Pathname or length is invalidate"},
    {33, "Not founded file name"},
    {34, "File is not opened"},
    {35, "File permission error"},
};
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

template <size_t N>
const char* lookup(const CodeText (&table)[N], int32_t code) {
  for (const CodeText& row : table) {
    if (row.code == code) return row.text;
  }
  return nullptr;
}

std::string libPcText(int32_t code) {
  if (const char* text = lookup(kLibPcTexts, code)) return text;
  char buffer[100];
  std::snprintf(buffer, sizeof buffer, kLibPcDefaultFormat, static_cast<unsigned>(code));
  return buffer;
}

// The two flash identities of a resumed dump that stopped after the boot.
std::string otherFlashText(int32_t code) {
  const auto bits = static_cast<uint32_t>(code);
  char buffer[200];
  std::snprintf(buffer, sizeof buffer,
                "This handset's flash (%02X:%02X) is not the one the interrupted dump was read "
                "from (%02X:%02X): nothing was appended.",
                bits >> 24, (bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF);
  return buffer;
}

}  // namespace

std::string ResultMessage(int32_t kind, int32_t code) {
  switch (kind) {
    case RESULT_FLASH_FILE_ERROR:
      return FlashFileErrorText(code);
    case RESULT_CONFIG_FILE_ERROR:
      return ConfigFileErrorText(code);
    case RESULT_LIB_PC_ERROR:
      return libPcText(code);
    case RESULT_BOOT_ERROR: {
      if (code == 4) return kBootTimeoutText;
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
      const char* text = lookup(kFixedKindTexts, kind);
      return text != nullptr ? text : "";
    }
  }
}
