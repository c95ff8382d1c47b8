/*
 * Maps the status codes of the flash, TFS and configuration description files to fixed operator
 * texts. Each file kind has a table of code and text rows and a fallback text. The three public
 * functions share one lookup, which scans a table in order and returns the first row whose code
 * matches, or else the fallback. The returned pointers are to string literals, so they stay valid
 * for the whole run and are never freed by the caller.
 */
#include "report/desc_messages.h"

#include <iterator>

#include "desc/flash_description.h"
#include "desc/tfs_description.h"

namespace {

// One row of a lookup table: a status code and the literal text shown for it.
struct CodeText {
  int32_t code;
  const char* text;
};

// Several texts end with a blank: the panels show them so.
constexpr CodeText kFlashTexts[] = {
    {FLASH_DESC_FILE_NOT_FOUND, "FLASH DESCRIPTION : The file flash.txt not found"},
    {FLASH_DESC_NEW_FLASH,
     "FLASH DESCRIPTION : Problem with parameter NEW_FLASH in the file flash.txt"},
    {FLASH_DESC_MANUFACTURER_NAME,
     "FLASH DESCRIPTION : Problem with parameter MANUFACTURER_NAME in the file flash.txt"},
    {FLASH_DESC_DEVICE_NAME,
     "FLASH DESCRIPTION : Problem with parameter DEVICE_NAME in the file flash.txt"},
    {FLASH_DESC_PHILIPS_PRODUCT,
     "FLASH DESCRIPTION : Problem with parameter PHILIPS_PRODUCT in the file flash.txt"},
    {FLASH_DESC_MANUFACTURER_ID,
     "FLASH DESCRIPTION : Problem with parameter MANUFACTURER_ID in the file flash.txt"},
    {FLASH_DESC_DEVICE_ID,
     "FLASH DESCRIPTION : Problem with parameter DEVICE_ID in the file flash.txt"},
    {FLASH_DESC_NB_BANKS,
     "FLASH DESCRIPTION : Problem with parameter NB_BANKS in the file flash.txt"},
    {FLASH_DESC_NB_SECTORS,
     "FLASH DESCRIPTION : Problem with parameter NB_SECTORS in the file flash.txt"},
    {FLASH_DESC_START_SECTORS,
     "FLASH DESCRIPTION : Problem with parameter START_SECTOR_DESCRITPION in the file flash.txt"},
    {FLASH_DESC_END_FLASH,
     "FLASH DESCRIPTION : Problem with parameter END_FLASH in the file flash.txt"},
    {FLASH_DESC_BAD_SECTOR_START,
     "FLASH DESCRIPTION : Problem with parameter BAD_SECTOR_START in the file flash.txt"},
    {FLASH_DESC_BAD_SECTOR_END,
     "FLASH DESCRIPTION : Problem with parameter BAD_SECTOR_END in the file flash.txt"},
    {FLASH_DESC_UNKNOWN_ID,
     "FLASH DESCRIPTION : The flash id is not known (Not description in the file flash.txt)"},
    {FLASH_DESC_TOO_MANY_FLASHES,
     "FLASH DESCRIPTION : There are too many flash description in the file flash.txt "},
    {FLASH_DESC_TOO_MANY_SECTORS,
     "FLASH DESCRIPTION : A flash description has to many number of sector "},
    {FLASH_DESC_NO_SECTOR_AT_ADDRESS,
     "FLASH DESCRIPTION : Impossible to find the sector starting at this address"},
    {FLASH_DESC_BAD_SECTOR_NUMBER, "FLASH DESCRIPTION : A sector number is not rigth "},
    {FLASH_DESC_NOT_ENOUGH_SECTORS,
     "FLASH DESCRIPTION : Not enough sector to download this software"},
};
// Returned for any flash code that has no row in kFlashTexts.
constexpr const char* kFlashOtherText = "FLASH DESCRIPTION : The file flash.txt problem";

constexpr CodeText kTfsTexts[] = {
    {TFS_DESC_FILE_NOT_FOUND, "TFS DESCRIPTION : The file tfs.cfg not found"},
    {TFS_DESC_VERSION, "TFS DESCRIPTION : Problem with parameter TFSVERSION in the file tfs.cfg"},
    {TFS_DESC_NUM_DIR, "TFS DESCRIPTION : Problem with parameter NUM_DIR in the file tfs.cfg"},
    {TFS_DESC_MAXFILES, "TFS DESCRIPTION : Problem with parameter MAXFILES in the file tfs.cfg"},
    {TFS_DESC_SET_DIR, "TFS DESCRIPTION : Problem with parameter SET_DIR in the file tfs.cfg"},
    {TFS_DESC_DIR_NAME, "TFS DESCRIPTION : Problem with parameter DIR_NAME in the file tfs.cfg"},
    {TFS_DESC_SET_FILE, "TFS DESCRIPTION : Problem with parameter SET_FILE in the file tfs.cfg"},
    {TFS_DESC_FILE_NAME, "TFS DESCRIPTION : Problem with parameter FILE_NAME in the file tfs.cfg"},
    {TFS_DESC_FILE_SIZE, "TFS DESCRIPTION : Problem with parameter FILE_SIZE in the file tfs.cfg"},
    {TFS_DESC_TOO_MANY_FILES, "TFS DESCRIPTION : There are too many files"},
    {TFS_DESC_END_TFS, "TFS DESCRIPTION : Problem with parameter END_TFS in the file tfs.cfg"},
};
// Returned for any TFS code that has no row in kTfsTexts.
constexpr const char* kTfsOtherText = "TFS DESCRIPTION : The file tfs.cfg problem";

// The configuration codes are plain numbers with no named constants. Codes such as 1, 4, 7 and 8
// have no row, so they get kConfigOtherText.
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
// The fallback for the configuration file. Like several rows above, it ends with a blank.
constexpr const char* kConfigOtherText = "There is a problem in configuration file ";

// Taking the table as an array reference keeps N, so the range-for walks exactly the table's rows
// with no terminator row. A linear scan is enough for tables this small. If a code appeared twice,
// the earlier row would win.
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

// Code 5 gives the com number text, and code 7, which has no row, gives the general configuration
// text.
const char* ConfigFileErrorText(int32_t code) { return TextFor(kConfigTexts, kConfigOtherText, code); }
