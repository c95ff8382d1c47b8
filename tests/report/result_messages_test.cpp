/*
 * Checks ResultMessage, the operator's text for a result kind and code. Parameterised rows hold
 * the texts by number for the LIB_PC, boot and command kinds, whose unlisted codes fall back to a
 * family default, and for kinds with a fixed or empty text. A table of named code constants ties
 * each one to its number and checks that its message is neither empty nor the family default.
 * Further tests cover the other-flash and boot-timeout texts and the description-file kinds, which
 * reuse the desc_messages functions.
 */
#include "report/result_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "base/context.h"
#include "cmd/command_codes.h"
#include "link/boot_codes.h"
#include "link/lib_pc_codes.h"
#include "report/desc_messages.h"

namespace {

// One kind, one code and the exact text expected for them.
struct MessageCase {
  int32_t kind;
  int32_t code;
  const char* text;
};

// A fixture for the value-parameterised cases; each INSTANTIATE_TEST_SUITE_P below adds its own
// rows.
class ResultText : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ResultText, IsTheOperatorsText) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(ResultMessage(c.kind, c.code), c.text);
}

// Unlisted LIB_PC codes print as 32-bit hex, right-aligned in eight columns padded with spaces.
// For example, 16 gives "0x      10", -1 gives "0xffffffff" and INT32_MIN gives "0x80000000".
INSTANTIATE_TEST_SUITE_P(
    LibPc, ResultText,
    ::testing::Values(
        MessageCase{5, 2, "LIB_PC : The calculation of the file size create an error"},
        MessageCase{5, 3, "LIB_PC : File not found"},
        MessageCase{5, 4, "LIB_PC : The size of the SPM is too long"},
        MessageCase{5, 5, "LIB_PC : Bad length when you want to convert Little - big indien"},
        MessageCase{5, 6, "LIB_PC : Cannot write the output file"},
        MessageCase{5, 16, "LIB_PC : Default error number _ 0x      10"},
        MessageCase{5, 0, "LIB_PC : Default error number _ 0x       0"},
        MessageCase{5, -1, "LIB_PC : Default error number _ 0xffffffff"},
        MessageCase{5, -2147483647 - 1, "LIB_PC : Default error number _ 0x80000000"},
        MessageCase{5, 0x12345678, "LIB_PC : Default error number _ 0x12345678"}));

// Codes 0, 1, 5, negative codes and the no-start-report codes 0x000A019D and 0x000A0244 all give
// the boot default. Code 4 has its own test below.
INSTANTIATE_TEST_SUITE_P(
    Boot, ResultText,
    ::testing::Values(
        MessageCase{6, 2, "BOOT : The bootstrap (SPM) is not present on the disk"},
        MessageCase{6, 3, "BOOT : The bootstrap (SPM) is too long"},
        MessageCase{6, 7, "BOOT : BOOT FROM A PCF5087. Please select a project specific to a PCF5087"},
        MessageCase{6, 8, "BOOT : The processor does not known, Acknowledge unknown"},
        MessageCase{6, 9, "BOOT : Chip select requested is impossible"},
        MessageCase{6, 10, "BOOT : Bad acknowledge receive from the mobile (Transmission problem)"},
        MessageCase{6, 11, "BOOT : Problem with program in external RAM : StackPointer not set"},
        MessageCase{6, 12, "BOOT : Bad acknowledgement during the identification of the flash"},
        MessageCase{6, 13, "BOOT : Timeout during the flash identification"},
        MessageCase{6, 14, "BOOT : The terminal GSM flash id is unknown"},
        MessageCase{6, 15, "BOOT : The manufacturer of terminal GSM flash is unknown"},
        MessageCase{6, 16, "BOOT : Problem during the boot sequence"},
        MessageCase{6, 0, "BOOT : Problem during the boot sequence"},
        MessageCase{6, 1, "BOOT : Problem during the boot sequence"},
        MessageCase{6, 5, "BOOT : Problem during the boot sequence"},
        MessageCase{6, -3, "BOOT : Problem during the boot sequence"},
        MessageCase{6, 0x000A019D, "BOOT : Problem during the boot sequence"},
        MessageCase{6, 0x000A0244, "BOOT : Problem during the boot sequence"}));

// Codes 24 to 35 have no "COMMAND :" prefix. Codes 21, 3, 6, 1, -1 and 36 share the default
// "Command error".
INSTANTIATE_TEST_SUITE_P(
    Command, ResultText,
    ::testing::Values(
        MessageCase{8, 2, "COMMAND : Bad command acknowledge "},
        MessageCase{8, 7, "COMMAND : Bad change speed acknowledge "},
        MessageCase{8, 8, "COMMAND : Bad change speed checksum "},
        MessageCase{8, 9, "COMMAND : Speed control err "},
        MessageCase{8, 10, "COMMAND : bad set PMU acknowledge "},
        MessageCase{8, 11, "COMMAND : bad erase command acknowledge "},
        MessageCase{8, 12, "COMMAND : Erase processing aborted "},
        MessageCase{8, 13, "COMMAND : Erase processing failed "},
        MessageCase{8, 14, "COMMAND : Erase processing failed DQ6 "},
        MessageCase{8, 15, "COMMAND : Erase processing failed DQ6 bis"},
        MessageCase{8, 16, "COMMAND : Erase processing default aborted"},
        MessageCase{8, 17, "COMMAND : bad read command acknowledge "},
        MessageCase{8, 18, "COMMAND : bad read command parameter"},
        MessageCase{8, 19, "COMMAND : Checksum error during the read command "},
        MessageCase{8, 20, "COMMAND : Switch off error"},
        MessageCase{8, 22, "COMMAND : Bad NAND Format command err"},
        MessageCase{8, 23, "COMMAND : Bad NAND Dump command err"},
        MessageCase{8, 24, "NAND FILE OPEN ERR"},
        MessageCase{8, 25, "Current active drive volume is invalidate"},
        MessageCase{8, 26, "FFS FULL"},
        MessageCase{8, 27, "File ID is invalidate"},
        MessageCase{8, 28, "MAX OPEN FILES"},
        MessageCase{8, 29, "File ID or NAME is NULL"},
        MessageCase{8, 30, "Unknown NAND dump error"},
        MessageCase{8, 31, "Path is invalidate"},
        MessageCase{8, 32, "Pathname or length is invalidate"},
        MessageCase{8, 33, "Not founded file name"},
        MessageCase{8, 34, "File is not opened"},
        MessageCase{8, 35, "File permission error"},
        MessageCase{8, 21, "COMMAND : Command error"},
        MessageCase{8, 3, "COMMAND : Command error"},
        MessageCase{8, 6, "COMMAND : Command error"},
        MessageCase{8, 1, "COMMAND : Command error"},
        MessageCase{8, -1, "COMMAND : Command error"},
        MessageCase{8, 36, "COMMAND : Command error"}));

// Kinds whose text does not depend on the code. Kinds 0, 4, 7, 14, -1 and RESULT_STOPPED give an
// empty text.
INSTANTIATE_TEST_SUITE_P(
    FixedAndSilent, ResultText,
    ::testing::Values(
        MessageCase{0, 0, ""}, MessageCase{1, 0, "Error during the download"},
        MessageCase{1, 7, "Error during the download"}, MessageCase{4, 3, ""},
        MessageCase{7, 3, ""},
        MessageCase{9, 0, "Problem : Bad acknowledge when the sector download start"},
        MessageCase{10, 0, "Problem : Error during the sector donwload"},
        MessageCase{11, 0, "Problem : Error acknowledge during the sector donwload"},
        MessageCase{12, 0, "Problem : Bad checksum"},
        MessageCase{13, 5, "Timeout during the download"}, MessageCase{14, 0, ""},
        MessageCase{-1, 0, ""}, MessageCase{RESULT_STOPPED, 0, ""}));

// Every failure code by its name: the number the operator looks its message
// up by, and a message of its own (the cases above hold the texts by number).
struct NamedCode {
  // The name shown in the trace, the kind and constant, and the number the constant must equal.
  const char* name;
  int32_t kind;
  int32_t code;
  int32_t number;
};

// The numbers are written out, so a constant that changes its value fails here.
constexpr NamedCode kNamedCodes[] = {
    {"LIBPC_FILE_INFO_FAILED", RESULT_LIB_PC_ERROR, LIBPC_FILE_INFO_FAILED, 2},
    {"LIBPC_SPM_NOT_FOUND", RESULT_LIB_PC_ERROR, LIBPC_SPM_NOT_FOUND, 3},
    {"LIBPC_SPM_TOO_LONG", RESULT_LIB_PC_ERROR, LIBPC_SPM_TOO_LONG, 4},
    {"LIBPC_BAD_BYTE_COUNT", RESULT_LIB_PC_ERROR, LIBPC_BAD_BYTE_COUNT, 5},
    {"LIB_PC_WRITE_FAILED", RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED, 6},
    {"BOOT_SPM_NOT_PRESENT", RESULT_BOOT_ERROR, BOOT_SPM_NOT_PRESENT, 2},
    {"BOOT_SPM_TOO_LONG", RESULT_BOOT_ERROR, BOOT_SPM_TOO_LONG, 3},
    {"BOOT_WAKEUP_TIMEOUT", RESULT_BOOT_ERROR, BOOT_WAKEUP_TIMEOUT, 4},
    {"BOOT_PROJECT_NOT_PCF5087", RESULT_BOOT_ERROR, BOOT_PROJECT_NOT_PCF5087, 7},
    {"BOOT_UNKNOWN_PROCESSOR", RESULT_BOOT_ERROR, BOOT_UNKNOWN_PROCESSOR, 8},
    {"BOOT_NO_CHIP_SELECT_CONFIG", RESULT_BOOT_ERROR, BOOT_NO_CHIP_SELECT_CONFIG, 9},
    {"BOOT_BAD_ACK", RESULT_BOOT_ERROR, BOOT_BAD_ACK, 10},
    {"BOOT_STACK_POINTER_NOT_SET", RESULT_BOOT_ERROR, BOOT_STACK_POINTER_NOT_SET, 11},
    {"BOOT_NO_FLASH_ID_ACK", RESULT_BOOT_ERROR, BOOT_NO_FLASH_ID_ACK, 12},
    {"BOOT_FLASH_ID_TIMEOUT", RESULT_BOOT_ERROR, BOOT_FLASH_ID_TIMEOUT, 13},
    {"BOOT_UNKNOWN_FLASH_ID", RESULT_BOOT_ERROR, BOOT_UNKNOWN_FLASH_ID, 14},
    {"BOOT_UNKNOWN_MANUFACTURER", RESULT_BOOT_ERROR, BOOT_UNKNOWN_MANUFACTURER, 15},
    {"CMD_BAD_ACK", RESULT_COMMAND_ERROR, CMD_BAD_ACK, 2},
    {"CMD_BAD_SPEED_ACK", RESULT_COMMAND_ERROR, CMD_BAD_SPEED_ACK, 7},
    {"CMD_BAD_SPEED_CHECKSUM", RESULT_COMMAND_ERROR, CMD_BAD_SPEED_CHECKSUM, 8},
    {"CMD_SPEED_CONTROL", RESULT_COMMAND_ERROR, CMD_SPEED_CONTROL, 9},
    {"CMD_BAD_PMU_ACK", RESULT_COMMAND_ERROR, CMD_BAD_PMU_ACK, 10},
    {"CMD_BAD_ERASE_ACK", RESULT_COMMAND_ERROR, CMD_BAD_ERASE_ACK, 11},
    {"CMD_ERASE_ABORTED", RESULT_COMMAND_ERROR, CMD_ERASE_ABORTED, 12},
    {"CMD_ERASE_FAILED", RESULT_COMMAND_ERROR, CMD_ERASE_FAILED, 13},
    {"CMD_ERASE_FAILED_DQ6", RESULT_COMMAND_ERROR, CMD_ERASE_FAILED_DQ6, 14},
    {"CMD_ERASE_FAILED_DQ6_BIS", RESULT_COMMAND_ERROR, CMD_ERASE_FAILED_DQ6_BIS, 15},
    {"CMD_ERASE_DEFAULT_ABORTED", RESULT_COMMAND_ERROR, CMD_ERASE_DEFAULT_ABORTED, 16},
    {"CMD_BAD_READ_ACK", RESULT_COMMAND_ERROR, CMD_BAD_READ_ACK, 17},
    {"CMD_BAD_READ_PARAMS", RESULT_COMMAND_ERROR, CMD_BAD_READ_PARAMS, 18},
    {"CMD_CHECKSUM", RESULT_COMMAND_ERROR, CMD_CHECKSUM, 19},
    {"CMD_SWITCH_OFF", RESULT_COMMAND_ERROR, CMD_SWITCH_OFF, 20},
    {"CMD_BAD_NAND_FORMAT_ACK", RESULT_COMMAND_ERROR, CMD_BAD_NAND_FORMAT_ACK, 22},
    {"CMD_BAD_NAND_DUMP_ACK", RESULT_COMMAND_ERROR, CMD_BAD_NAND_DUMP_ACK, 23},
    {"CMD_NAND_FILE_OPEN", RESULT_COMMAND_ERROR, CMD_NAND_FILE_OPEN, 24},
    {"CMD_VOLUME_INVALID", RESULT_COMMAND_ERROR, CMD_VOLUME_INVALID, 25},
    {"CMD_FFS_FULL", RESULT_COMMAND_ERROR, CMD_FFS_FULL, 26},
    {"CMD_FILE_ID_INVALID", RESULT_COMMAND_ERROR, CMD_FILE_ID_INVALID, 27},
    {"CMD_MAX_OPEN_FILES", RESULT_COMMAND_ERROR, CMD_MAX_OPEN_FILES, 28},
    {"CMD_FILE_ID_OR_NAME_NULL", RESULT_COMMAND_ERROR, CMD_FILE_ID_OR_NAME_NULL, 29},
    {"CMD_UNKNOWN_NAND_ERROR", RESULT_COMMAND_ERROR, CMD_UNKNOWN_NAND_ERROR, 30},
    {"CMD_PATH_INVALID", RESULT_COMMAND_ERROR, CMD_PATH_INVALID, 31},
    {"CMD_PATH_OR_LENGTH_INVALID", RESULT_COMMAND_ERROR, CMD_PATH_OR_LENGTH_INVALID, 32},
    {"CMD_FILE_NOT_FOUND", RESULT_COMMAND_ERROR, CMD_FILE_NOT_FOUND, 33},
    {"CMD_FILE_NOT_OPENED", RESULT_COMMAND_ERROR, CMD_FILE_NOT_OPENED, 34},
    {"CMD_FILE_PERMISSION", RESULT_COMMAND_ERROR, CMD_FILE_PERMISSION, 35},
};

// The text of a code the family has no message for.
std::string FamilyDefault(int32_t kind) {
  // 9999 is listed by no family, so for the boot and command kinds this gives the shared default.
  // For LIB_PC it gives the default with 9999 printed as 0x270F.
  constexpr int32_t kUnknownCode = 9999;
  return ResultMessage(kind, kUnknownCode);
}

TEST(ResultMessage, EveryNamedCodeKeepsItsNumberAndHasItsOwnMessage) {
  for (const NamedCode& c : kNamedCodes) {
    SCOPED_TRACE(c.name);
    // The constant must equal the number written beside it in the table.
    EXPECT_EQ(c.code, c.number);
    const std::string text = ResultMessage(c.kind, c.code);
    EXPECT_FALSE(text.empty());
    // A named code's text must differ from its family's fall-back text.
    EXPECT_NE(text, FamilyDefault(c.kind));
  }
  // The GPIO set-up's failure is told by the family's own last row.
  EXPECT_EQ(CMD_BAD_GPIO_ACK, 21);
  // CMD_BAD_GPIO_ACK, code 21, is the one named command code that gives the family default.
  EXPECT_EQ(ResultMessage(RESULT_COMMAND_ERROR, CMD_BAD_GPIO_ACK), FamilyDefault(RESULT_COMMAND_ERROR));
  // The started bootstrap's missing report: reads skipped and the last byte.
  EXPECT_EQ(BootNoStartReportCode(1, 0x9D), 0x000A019D);
  EXPECT_EQ(BootNoStartReportCode(255, 0x44), 0x000AFF44);
}

TEST(ResultMessage, AResumeOnAnotherFlashNamesBothIdentities) {
  // The first pair is this handset's flash and the second is the interrupted dump's, each printed
  // as upper-case hex.
  EXPECT_EQ(ResultMessage(RESULT_OTHER_FLASH, OtherFlashCode(0x89, 0x19, 0xEC, 0xE3)),
            "This handset's flash (89:19) is not the one the interrupted dump was read from "
            "(EC:E3): nothing was appended.");
}

TEST(ResultMessage, BootTimeOutShowsThePanelsOwnSentence) {
  // The boot timeout's text is kBootTimeoutText itself, which must mention the 25 s wait and
  // switching.
  EXPECT_EQ(ResultMessage(RESULT_BOOT_ERROR, 4), kBootTimeoutText);
  const std::string text = kBootTimeoutText;
  EXPECT_NE(text.find("25 s"), std::string::npos);
  EXPECT_NE(text.find("switch"), std::string::npos);
}

TEST(ResultMessage, DescriptionFileKindsUseTheirFamilysTexts) {
  // Every code, listed or not and negative too, gives the same text through ResultMessage as
  // through the family's own function.
  for (int32_t code : {2, 3, 15, 20, 99, -1}) {
    EXPECT_EQ(ResultMessage(RESULT_FLASH_FILE_ERROR, code), FlashFileErrorText(code)) << code;
    EXPECT_EQ(ResultMessage(RESULT_CONFIG_FILE_ERROR, code), ConfigFileErrorText(code)) << code;
  }
  // This rules out both sides being empty, which would let the comparisons above pass.
  EXPECT_FALSE(ResultMessage(RESULT_FLASH_FILE_ERROR, 2).empty());
}

}  // namespace
