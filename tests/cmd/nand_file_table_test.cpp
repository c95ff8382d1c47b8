/*
 * Checks the table of NAND file names and the two lookups built on a table index: the selector
 * byte sent to the handset, which is the index plus three, and the number of bytes kept on the PC
 * for that file. Indices outside the table give 0 bytes.
 */
#include "cmd/nand_file_table.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each family starts where the previous one ends, so these indices pin every boundary: User_Melody
// 0–15, menu 16–47, pbm 48–51, pbmg 52–55, pbsv 56–59, Power_On 60–74, Power_Off 75–89, WAP images
// 90–97, WAP melodies 98–109, IDLE animations 110–141, and SMS data from 142.
TEST(NandFileTable, FamiliesAreNamedInTableOrder) {
  struct Case {
    int index;
    const char* name;
  } cases[] = {
      {0, "User_Melody01.txt"}, {9, "User_Melody10.txt"},  {15, "User_Melody16.txt"},
      {16, "menu11.txt"},       {17, "menu12.txt"},        {19, "menu14.txt"},
      {20, "menu21.txt"},       {47, "menu84.txt"},        {48, "pbm1.txt"},
      {51, "pbm4.txt"},         {52, "pbmg1.txt"},         {55, "pbmg4.txt"},
      {56, "pbsv1.txt"},        {59, "pbsv4.txt"},         {60, "Power_On1.txt"},
      {69, "Power_On10.txt"},   {74, "Power_On15.txt"},    {75, "Power_Off1.txt"},
      {89, "Power_Off15.txt"},  {90, "WAP_image00.txt"},   {97, "WAP_image07.txt"},
      {98, "WAP_melody00.txt"}, {109, "WAP_melody11.txt"}, {110, "IDLE_11_ANIM.txt"},
      {111, "IDLE_12_ANIM.txt"}, {118, "IDLE_21_ANIM.txt"}, {141, "IDLE_48_ANIM.txt"},
      {142, "SMS_DATA000.txt"}, {241, "SMS_DATA099.txt"},  {341, "SMS_DATA199.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(DUMPFileNumber[c.index], c.name) << c.index;
}

// A duplicate name would collapse in the set and make the two sizes differ.
TEST(NandFileTable, EveryNameIsDistinctAndFilled) {
  std::set<std::string> names(DUMPFileNumber.begin(), DUMPFileNumber.end());
  EXPECT_EQ(names.size(), DUMPFileNumber.size());
  EXPECT_EQ(names.count(""), 0u);
}

TEST(NandFileTable, BytesWrittenFollowTheSelector) {
  for (int index = 0; index < kNandFileCount; ++index) {
    const int selector = index + 3;
    // Selectors 19 to 62 are the menu and phone-book files; every other file,
    // Power_On and Power_Off included, is written as the 32768 bytes received.
    const uint32_t expected = selector >= 19 && selector <= 62 ? 20736u : 32768u;
    EXPECT_EQ(NandFileBytes(index), expected) << index;
  }
  EXPECT_EQ(NandFileBytes(-1), 0u);
  EXPECT_EQ(NandFileBytes(kNandFileCount), 0u);
}

TEST(NandFileTable, SelectorIsTheIndexPlusThree) {
  EXPECT_EQ(NandFileSelector(0), 3);
  EXPECT_EQ(NandFileSelector(16), 19);
  // The last selectable index maps to 255, the largest selector one byte can carry.
  EXPECT_EQ(NandFileSelector(kNandSelectableFiles - 1), 255);
}

}  // namespace
