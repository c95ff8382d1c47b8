#include "report/desc_messages.h"

#include <iterator>

namespace {

struct CodeText {
  int32_t code;
  const char* text;
};

// Several texts end with a blank: the panels show them so.
constexpr CodeText kFlashTexts[] = {
    {2, "FLASH DESCRIPTION : The file flash.txt not found"},
    {3, "FLASH DESCRIPTION : Problem with parameter NEW_FLASH in the file flash.txt"},
    {4, "FLASH DESCRIPTION : Problem with parameter MANUFACTURER_NAME in the file flash.txt"},
    {5, "FLASH DESCRIPTION : Problem with parameter DEVICE_NAME in the file flash.txt"},
    {6, "FLASH DESCRIPTION : Problem with parameter PHILIPS_PRODUCT in the file flash.txt"},
    {7, "FLASH DESCRIPTION : Problem with parameter MANUFACTURER_ID in the file flash.txt"},
    {8, "FLASH DESCRIPTION : Problem with parameter DEVICE_ID in the file flash.txt"},
    {9, "FLASH DESCRIPTION : Problem with parameter NB_BANKS in the file flash.txt"},
    {10, "FLASH DESCRIPTION : Problem with parameter NB_SECTORS in the file flash.txt"},
    {11, "FLASH DESCRIPTION : Problem with parameter START_SECTOR_DESCRITPION in the file flash.txt"},
    {12, "FLASH DESCRIPTION : Problem with parameter END_FLASH in the file flash.txt"},
    {13, "FLASH DESCRIPTION : Problem with parameter BAD_SECTOR_START in the file flash.txt"},
    {14, "FLASH DESCRIPTION : Problem with parameter BAD_SECTOR_END in the file flash.txt"},
    {15, "FLASH DESCRIPTION : The flash id is not known (Not description in the file flash.txt)"},
    {16, "FLASH DESCRIPTION : There are too many flash description in the file flash.txt "},
    {17, "FLASH DESCRIPTION : A flash description has to many number of sector "},
    {18, "FLASH DESCRIPTION : Impossible to find the sector starting at this address"},
    {19, "FLASH DESCRIPTION : A sector number is not rigth "},
    {20, "FLASH DESCRIPTION : Not enough sector to download this software"},
};
constexpr const char* kFlashOtherText = "FLASH DESCRIPTION : The file flash.txt problem";

constexpr CodeText kTfsTexts[] = {
    {2, "TFS DESCRIPTION : The file tfs.cfg not found"},
    {3, "TFS DESCRIPTION : Problem with parameter TFSVERSION in the file tfs.cfg"},
    {4, "TFS DESCRIPTION : Problem with parameter NUM_DIR in the file tfs.cfg"},
    {5, "TFS DESCRIPTION : Problem with parameter MAXFILES in the file tfs.cfg"},
    {6, "TFS DESCRIPTION : Problem with parameter SET_DIR in the file tfs.cfg"},
    {7, "TFS DESCRIPTION : Problem with parameter DIR_NAME in the file tfs.cfg"},
    {8, "TFS DESCRIPTION : Problem with parameter SET_FILE in the file tfs.cfg"},
    {9, "TFS DESCRIPTION : Problem with parameter FILE_NAME in the file tfs.cfg"},
    {10, "TFS DESCRIPTION : Problem with parameter FILE_SIZE in the file tfs.cfg"},
    {11, "TFS DESCRIPTION : There are too many files"},
    {12, "TFS DESCRIPTION : Problem with parameter END_TFS in the file tfs.cfg"},
};
constexpr const char* kTfsOtherText = "TFS DESCRIPTION : The file tfs.cfg problem";

constexpr CodeText kConfigTexts[] = {
    {2, "There is no configuration file "},
    {3, "Impossible to find the sofware file "},
    {5, "The com number in configuration file is not rigth "},
    {6, "Bad com description in configuration file "},
    {9, "The PMU state in configuration file is not rigth "},
    {10, "Bad PMU description in configuration file "},
    {11, "The product type state in configuration file is not rigth "},
    {12, "Bad product type description in configuration file "},
    {13, "The download type state in configuration file is not rigth "},
    {14, "Bad download type description in configuration file "},
};
constexpr const char* kConfigOtherText = "There is a problem in configuration file ";

template <size_t N>
const char* TextFor(const CodeText (&table)[N], const char* other, int32_t code) {
  for (const CodeText& row : table) {
    if (row.code == code) return row.text;
  }
  return other;
}

}  // namespace

const char* FlashFileErrorText(int32_t code) { return TextFor(kFlashTexts, kFlashOtherText, code); }

const char* TfsFileErrorText(int32_t code) { return TextFor(kTfsTexts, kTfsOtherText, code); }

const char* ConfigFileErrorText(int32_t code) { return TextFor(kConfigTexts, kConfigOtherText, code); }
