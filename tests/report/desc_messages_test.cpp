/*
 * Checks the texts of the description-file error families. The flash, TFS and configuration
 * families each map the codes they know to a sentence of their own. Every other code, whether
 * zero, negative or past the range, gets one catch-all text per family. A last test walks each
 * family's produced range and checks that no two codes share a text and that none gives the
 * catch-all.
 */
#include "report/desc_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One code of a family and the text expected for it.
struct CodeText {
  int32_t code;
  const char* text;
};

// Codes each family numbers itself, and a few it does not.
TEST(DescMessages, FlashCodesHaveTheirOwnTextsAndEveryOtherCodeTheLastRow) {
  // Codes 1, 21 and -99 lie outside 2 to 20 and all give the catch-all row.
  const CodeText cases[] = {
      {2, "FLASH DESCRIPTION : The file flash.txt not found"},
      {11, "FLASH DESCRIPTION : Problem with parameter START_SECTOR_DESCRITPION in the file flash.txt"},
      {15, "FLASH DESCRIPTION : The flash id is not known (Not description in the file flash.txt)"},
      {16, "FLASH DESCRIPTION : There are too many flash description in the file flash.txt "},
      {17, "FLASH DESCRIPTION : A flash description has to many number of sector "},
      {19, "FLASH DESCRIPTION : A sector number is not rigth "},
      {20, "FLASH DESCRIPTION : Not enough sector to download this software"},
      {1, "FLASH DESCRIPTION : The file flash.txt problem"},
      {21, "FLASH DESCRIPTION : The file flash.txt problem"},
      {-99, "FLASH DESCRIPTION : The file flash.txt problem"},
  };
  // The code is streamed into the failure message, so a mismatch shows which code it was.
  for (const CodeText& c : cases) EXPECT_STREQ(FlashFileErrorText(c.code), c.text) << c.code;
}

TEST(DescMessages, TfsCodesHaveTheirOwnTextsAndEveryOtherCodeTheLastRow) {
  const CodeText cases[] = {
      {2, "TFS DESCRIPTION : The file tfs.cfg not found"},
      {3, "TFS DESCRIPTION : Problem with parameter TFSVERSION in the file tfs.cfg"},
      {11, "TFS DESCRIPTION : There are too many files"},
      {12, "TFS DESCRIPTION : Problem with parameter END_TFS in the file tfs.cfg"},
      {1, "TFS DESCRIPTION : The file tfs.cfg problem"},
      {13, "TFS DESCRIPTION : The file tfs.cfg problem"},
  };
  for (const CodeText& c : cases) EXPECT_STREQ(TfsFileErrorText(c.code), c.text) << c.code;
}

TEST(DescMessages, ConfigurationCodesWithoutATextShareTheLastRow) {
  // Codes 4, 7 and 8 lie between codes that have their own texts, yet they still share the
  // catch-all row with 1 and 15.
  const CodeText cases[] = {
      {2, "There is no configuration file "},
      {3, "Impossible to find the sofware file "},
      {5, "The com number in configuration file is not rigth "},
      {14, "Bad download type description in configuration file "},
      {4, "There is a problem in configuration file "},
      {7, "There is a problem in configuration file "},
      {8, "There is a problem in configuration file "},
      {1, "There is a problem in configuration file "},
      {15, "There is a problem in configuration file "},
  };
  for (const CodeText& c : cases) EXPECT_STREQ(ConfigFileErrorText(c.code), c.text) << c.code;
}

// Each code a family produces names its own fault: no two share a text, and
// none falls back to the family's catch-all row.
TEST(DescMessages, EveryProducedCodeHasADistinctText) {
  const struct {
    // The family's text function and the first and last codes it produces.
    const char* (*text)(int32_t);
    int32_t first;
    int32_t last;
  } families[] = {{FlashFileErrorText, 2, 20}, {TfsFileErrorText, 2, 12}};
  for (const auto& family : families) {
    // The set starts with the text of code 0, which no family produces, so it holds the catch-all.
    // A code that falls back to the catch-all therefore fails to insert, just like a code that
    // repeats an earlier code's text.
    std::set<std::string> seen{family.text(0)};
    for (int32_t code = family.first; code <= family.last; ++code) {
      // insert(...).second is false when the text is already in the set.
      EXPECT_TRUE(seen.insert(family.text(code)).second) << "code " << code << ": " << family.text(code);
    }
  }
}

}  // namespace
