#include "report/result_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "base/context.h"
#include "report/desc_messages.h"

namespace {

struct MessageCase {
  int32_t kind;
  int32_t code;
  const char* text;
};

class ResultText : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ResultText, IsTheOperatorsText) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(ResultMessage(c.kind, c.code), c.text);
}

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

TEST(ResultMessage, AResumeOnAnotherFlashNamesBothIdentities) {
  EXPECT_EQ(ResultMessage(RESULT_OTHER_FLASH, OtherFlashCode(0x89, 0x19, 0xEC, 0xE3)),
            "This handset's flash (89:19) is not the one the interrupted dump was read from "
            "(EC:E3): nothing was appended.");
}

TEST(ResultMessage, BootTimeOutShowsThePanelsOwnSentence) {
  EXPECT_EQ(ResultMessage(RESULT_BOOT_ERROR, 4), kBootTimeoutText);
  const std::string text = kBootTimeoutText;
  EXPECT_NE(text.find("25 s"), std::string::npos);
  EXPECT_NE(text.find("switch"), std::string::npos);
}

TEST(ResultMessage, DescriptionFileKindsUseTheirFamilysTexts) {
  for (int32_t code : {2, 3, 15, 20, 99, -1}) {
    EXPECT_EQ(ResultMessage(RESULT_FLASH_FILE_ERROR, code), FlashFileErrorText(code)) << code;
    EXPECT_EQ(ResultMessage(RESULT_CONFIG_FILE_ERROR, code), ConfigFileErrorText(code)) << code;
  }
  EXPECT_FALSE(ResultMessage(RESULT_FLASH_FILE_ERROR, 2).empty());
}

}  // namespace
