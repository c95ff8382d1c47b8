/*
 * Tests ParseFlashDescription, which reads CR LF text of NEW_FLASH … END_FLASH blocks into the
 * global vg_FlashDescritpion, and dwl10_500GetFlashIndex, which finds an entry by manufacturer and
 * device id. The parser returns 1 on success, otherwise the code of the line it expected where it
 * stopped, and the entry being read stays counted with what it had received. Comment and empty
 * lines between blocks are skipped, numbers are read like atoi and cut to their field, and a parse
 * leaves sector slots no line names as they were, so tests reset the table first.
 */
#include "desc/flash_description.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/work_dir.h"
#include "flash_fixture.h"

namespace {

// A string literal with its NUL bytes, without the terminator.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  // N - 1 drops only the literal's terminator, so NUL bytes inside the text stay in the string.
  return std::string(text, N - 1);
}

class FlashDescriptionTest : public ::testing::Test {
 protected:
  // The parser fills this global, so each test starts from an empty table; table is a read-only
  // view of it.
  void SetUp() override { vg_FlashDescritpion = FlashDescriptionTable{}; }
  const FlashDescriptionTable& table = vg_FlashDescritpion;
};

// Index of each line of FlashBlock().
enum BlockLine {
  kNewFlashLine,
  kManufacturerNameLine,
  kDeviceNameLine,
  kProductLine,
  kManufacturerIdLine,
  kDeviceIdLine,
  kBanksLine,
  kSectorsLine,
  kStartSectorsLine,
  kFirstSectorLine,
  kEndSectorsLine,
  kEndFlashLine,
};

struct BrokenBlockCase {
  const char* what;
  int line;              // line of the second block to replace
  const char* replaced;  // its new text; nullptr removes the line
  int32_t code;
};

// A good block followed by a block with one line changed: the code names the
// line that should have stood there, and both blocks count in NbFlash.
const BrokenBlockCase kBrokenBlocks[] = {
    {"misspelt NEW_FLASH", kNewFlashLine, "NEW_FLAHS", 3},
    {"blank after NEW_FLASH", kNewFlashLine, "NEW_FLASH ", 4},
    {"no blank after the colon", kManufacturerNameLine, "MANUFACTURER_NAME :INTEL", 4},
    {"manufacturer name of 15 characters", kManufacturerNameLine, "MANUFACTURER_NAME : INTELCORPORATIO", 4},
    {"device name missing", kDeviceNameLine, nullptr, 5},
    {"device name of 16 characters", kDeviceNameLine, "DEVICE_NAME : 28F800B3B-ABCDEF", 5},
    {"product line missing", kProductLine, nullptr, 6},
    {"manufacturer id missing", kManufacturerIdLine, "MANUFACTURER_ID: 137", 7},
    {"manufacturer id of 40 characters", kManufacturerIdLine,
     "MANUFACTURER_ID : 0000000000000000000000000000000000000137", 7},
    {"device id missing", kDeviceIdLine, nullptr, 8},
    {"banks missing", kBanksLine, "NB_BANK : 1", 9},
    {"comment between banks and sectors", kSectorsLine, "# sectors\r\nNB_SECTORS : 8", 10},
    {"sector count missing", kSectorsLine, nullptr, 10},
    {"101 sectors", kSectorsLine, "NB_SECTORS : 101", 17},
    {"corrected spelling of the sector keyword", kStartSectorsLine, "START_SECTOR_DESCRIPTION", 11},
    {"first sector beyond the count", kFirstSectorLine, "8*65536*0", 13},
    {"last sector beyond the count", kFirstSectorLine, "0-8*65536*0", 14},
    {"sector line without separators", kFirstSectorLine, "0 7 65536 0", 13},
    {"range without its size separator", kFirstSectorLine, "0-7", 13},
    {"single sector without its bank separator", kFirstSectorLine, "3*8192", 13},
    {"sector line of 40 bytes with its CR", kFirstSectorLine, "0-7*000000000000000000000000000065536*0", 13},
    {"empty line among the sectors", kFirstSectorLine, "", 13},
    {"END_FLASH misspelt", kEndFlashLine, "END_FLAHS", 12},
    {"END_FLASH missing", kEndFlashLine, nullptr, 12},
};

class BrokenBlockTest : public FlashDescriptionTest, public ::testing::WithParamInterface<BrokenBlockCase> {};

// END_SECTOR_DESCRIPTION and END_FLASH failures both give 12, more than 100 sectors gives 17, and
// a sector keyword spelt other than in FlashBlock gives 11.
TEST_P(BrokenBlockTest, ReturnsTheCodeOfTheLineThatShouldStandThere) {
  const BrokenBlockCase& c = GetParam();
  Lines second = FlashBlock("8", {"0-7*65536*0"}, "1", "73");
  if (c.replaced == nullptr) {
    second.erase(second.begin() + c.line);
  } else {
    second[c.line] = c.replaced;
  }
  const std::string text = Crlf(FlashBlock()) + "# second chip\r\n" + Crlf(second);
  EXPECT_EQ(ParseText(text), c.code) << c.what;
  // The entry being read counts, except when its NEW_FLASH is not there.
  EXPECT_EQ(table.NbFlash, c.code == 3 ? 1 : 2) << c.what;
  // The first block stays whole: 8 × 65536 = 524288 bytes.
  EXPECT_STREQ(table.Flash[0].DeviceName, "28F800B3B");
  EXPECT_EQ(table.Flash[0].FlashSize, 8u * 65536u);
}

INSTANTIATE_TEST_SUITE_P(EveryLine, BrokenBlockTest, ::testing::ValuesIn(kBrokenBlocks));

TEST_F(FlashDescriptionTest, TheEntryBeingReadKeepsWhatItReceivedBeforeTheFailingLine) {
  // Sector 9 lies beyond the count of 8, so parsing stops at that line with 13 after sectors 0 to
  // 3 were filled.
  Lines block = FlashBlock("8", {"0-3*8192*1", "9*8192*0"}, "1", "73");
  EXPECT_EQ(ParseText(Crlf(block)), 13);
  ASSERT_EQ(table.NbFlash, 1);
  const FlashEntry& e = table.Flash[0];
  EXPECT_STREQ(e.ManufacturerName, "INTEL");
  EXPECT_EQ(e.ManufacturerId, 1);
  EXPECT_EQ(e.DeviceId, 73);
  EXPECT_EQ(e.NbSectors, 8);
  EXPECT_EQ(e.Sector[3].Size, 8192u);
  EXPECT_EQ(e.Sector[3].Bank, 1);
  EXPECT_EQ(e.FlashSize, 0u);  // worked out only at END_FLASH

  // A count of 300 is above 100 and refused with 17, yet it is stored; e still refers to slot 0,
  // which each parse fills again.
  block[kSectorsLine] = "NB_SECTORS : 300";
  EXPECT_EQ(ParseText(Crlf(block)), 17);
  EXPECT_EQ(table.NbFlash, 1);
  EXPECT_EQ(e.NbSectors, 300);

  // Without " : value" the banks line is refused with 9; NbFlash stays 1 because each parse counts
  // its entries afresh.
  block[kBanksLine] = "NB_BANKS";
  EXPECT_EQ(ParseText(Crlf(block)), 9);
  EXPECT_EQ(table.NbFlash, 1);
}

TEST_F(FlashDescriptionTest, LoadsEveryFieldOfABlock) {
  const std::string text =
      "# chips\r\n\r\n" + Crlf(FlashBlock("4", {"0-1*8192*0", "2*32768*1", "3*65536*1"})) + "\r\n# end\r\n";
  ASSERT_EQ(ParseText(text), 1);
  ASSERT_EQ(table.NbFlash, 1);
  // The parse sets the base address though no line names it.
  EXPECT_EQ(table.FlashBaseAddress, 0x02000000u);
  const FlashEntry& e = table.Flash[0];
  EXPECT_STREQ(e.ManufacturerName, "INTEL");
  EXPECT_STREQ(e.DeviceName, "28F800B3B");
  EXPECT_EQ(e.ManufacturerId, 0x89);
  EXPECT_EQ(e.DeviceId, 147);
  EXPECT_EQ(e.NbBanks, 1);
  EXPECT_EQ(e.NbSectors, 4);
  EXPECT_EQ(e.FlashSize, 8192u + 8192u + 32768u + 65536u);
  EXPECT_EQ(e.Sector[1].Size, 8192u);
  EXPECT_EQ(e.Sector[2].Bank, 1);
  EXPECT_EQ(e.Sector[3].Size, 65536u);
}

TEST_F(FlashDescriptionTest, CommentsAndEmptyLinesAloneLoadNothing) {
  // Text with no block, or no text at all, succeeds with an empty table; a lookup then returns 15
  // without touching index.
  EXPECT_EQ(ParseText("# nothing\r\n\r\n#\r\n"), 1);
  EXPECT_EQ(table.NbFlash, 0);
  EXPECT_EQ(ParseText(""), 1);
  uint8_t index = 7;
  EXPECT_EQ(dwl10_500GetFlashIndex(137, 147, &index), 15);
  EXPECT_EQ(index, 7);
}

TEST_F(FlashDescriptionTest, TwentyBlocksLoadAndATwentyFirstIsRefused) {
  std::string text;
  // Device ids 0 to 19 keep the twenty blocks apart; the twenty-first is refused with 16 and not
  // counted.
  for (int i = 0; i < 20; ++i) text += Crlf(FlashBlock("8", {"0-7*65536*0"}, "137", std::to_string(i)));
  ASSERT_EQ(ParseText(text), 1);
  EXPECT_EQ(table.NbFlash, 20);
  text += Crlf(FlashBlock("8", {"0-7*65536*0"}, "137", "20"));
  EXPECT_EQ(ParseText(text), 16);
  EXPECT_EQ(table.NbFlash, 20);
  uint8_t index = 0;
  EXPECT_EQ(dwl10_500GetFlashIndex(137, 19, &index), 1);
  EXPECT_EQ(index, 19);
  EXPECT_EQ(dwl10_500GetFlashIndex(137, 20, &index), 15);
}

TEST_F(FlashDescriptionTest, AHundredSectorsAreAccepted) {
  // 100 is the largest sector count accepted; 101 gives 17.
  ASSERT_EQ(ParseText(Crlf(FlashBlock("100", {"0-99*65536*0"}))), 1);
  EXPECT_EQ(table.Flash[0].NbSectors, 100);
  EXPECT_EQ(table.Flash[0].FlashSize, 100u * 65536u);
}

struct SectorLinesCase {
  const char* what;
  Lines lines;
  uint32_t flashSize;
  int namedSector;
  uint32_t namedSize;
  uint8_t namedBank;
};

TEST_F(FlashDescriptionTest, SectorLinesFillTheSlotsTheyName) {
  // A reversed range fills no slot, so the size is 0; a later line replaces an earlier one, giving
  // 7 × 65536 + 8192 = 466944; sector 259 lands in slot 259 − 256 = 3. This 39-byte line loads
  // while the 40-byte one in kBrokenBlocks is refused.
  const SectorLinesCase cases[] = {
      {"one range", {"0-7*65536*0"}, 524288, 7, 65536, 0},
      {"one sector", {"3*8192*1"}, 8192, 3, 8192, 1},
      {"a reversed range stores nothing", {"5-2*8192*0"}, 0, 5, 0, 0},
      {"a later line overwrites", {"0-7*65536*0", "6*8192*2"}, 7 * 65536 + 8192, 6, 8192, 2},
      {"lines in any order", {"4-7*8192*1", "0-3*65536*0"}, 4 * 65536 + 4 * 8192, 4, 8192, 1},
      {"a sector number above 255 keeps its low bits", {"259*4096*0"}, 4096, 3, 4096, 0},
      {"a sector line of 39 bytes with its CR", {"0-7*00000000000000000000000000065536*0"}, 524288, 7, 65536, 0},
  };
  for (const SectorLinesCase& c : cases) {
    // Reset per case, since slots a case leaves unnamed would keep the previous case's values.
    vg_FlashDescritpion = FlashDescriptionTable{};
    ASSERT_EQ(ParseText(Crlf(FlashBlock("8", c.lines))), 1) << c.what;
    const FlashEntry& e = table.Flash[0];
    EXPECT_EQ(e.FlashSize, c.flashSize) << c.what;
    EXPECT_EQ(e.Sector[c.namedSector].Size, c.namedSize) << c.what;
    EXPECT_EQ(e.Sector[c.namedSector].Bank, c.namedBank) << c.what;
  }
}

TEST_F(FlashDescriptionTest, NumbersAreReadAsAtoiDoesAndNarrowedToTheirField) {
  const struct {
    const char* value;
    uint8_t id;
  } cases[] = {
      {"137", 0x89}, {"000000000000000000000000000000000000137", 0x89}, {"0x89", 0}, {"393", 0x89}, {"-1", 0xFF}, {"  +42", 42}, {"12abc", 12}, {"", 0},
      // Far beyond 64 bits: saturated, never undefined.
      {"99999999999999999999999999", 0xFF},
  };
  // 393 − 256 = 137; -1 becomes 0xFF; leading blanks and a plus sign are read; reading stops at
  // the first non-digit, so "0x89" is 0 and "12abc" is 12.
  for (const auto& c : cases) {
    vg_FlashDescritpion = FlashDescriptionTable{};
    ASSERT_EQ(ParseText(Crlf(FlashBlock("8", {"0-7*65536*0"}, c.value))), 1) << c.value;
    EXPECT_EQ(table.Flash[0].ManufacturerId, c.id) << c.value;
  }
  // The sector count is narrowed to 16 bits before it is checked.
  ASSERT_EQ(ParseText(Crlf(FlashBlock("65544", {"0-7*65536*0"}))), 1);
  // 65544 − 65536 = 8, matching the sector line; -1 narrows to 65535, above the limit, hence 17.
  EXPECT_EQ(table.Flash[0].NbSectors, 8);
  EXPECT_EQ(ParseText(Crlf(FlashBlock("-1"))), 17);
}

TEST_F(FlashDescriptionTest, NamesOfFourteenCharactersFitTheirField) {
  Lines block = FlashBlock();
  // Fourteen characters fit; the fifteen-character name in kBrokenBlocks gives 4.
  block[kManufacturerNameLine] = "MANUFACTURER_NAME : ABCDEFGHIJKLMN";
  ASSERT_EQ(ParseText(Crlf(block)), 1);
  EXPECT_STREQ(table.Flash[0].ManufacturerName, "ABCDEFGHIJKLMN");
}

TEST_F(FlashDescriptionTest, SlotsNoLineNamesKeepWhatAnEarlierLoadPutThere) {
  ASSERT_EQ(ParseText(Crlf(FlashBlock("8", {"0-7*65536*0"}))), 1);
  // The second load names only sector 3; the others keep 65536 from the first, so the size is 7 ×
  // 65536 + 8192.
  ASSERT_EQ(ParseText(Crlf(FlashBlock("8", {"3*8192*1"}))), 1);
  const FlashEntry& e = table.Flash[0];
  EXPECT_EQ(e.Sector[2].Size, 65536u);
  EXPECT_EQ(e.Sector[3].Size, 8192u);
  EXPECT_EQ(e.FlashSize, 7u * 65536u + 8192u);
}

TEST_F(FlashDescriptionTest, TheFirstOfTwoEntriesWithTheSameIdentifiersWins) {
  const std::string text = Crlf(FlashBlock("8", {"0-7*65536*0"}, "1", "73")) +
                           Crlf(FlashBlock("4", {"0-3*8192*0"}, "137", "147")) +
                           Crlf(FlashBlock("2", {"0-1*8192*0"}, "137", "147"));
  ASSERT_EQ(ParseText(text), 1);
  uint8_t index = 0;
  // The first matching entry, index 1, is returned rather than 2; swapped ids find nothing and
  // leave index as it was.
  EXPECT_EQ(dwl10_500GetFlashIndex(137, 147, &index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(dwl10_500GetFlashIndex(147, 137, &index), 15);
  EXPECT_EQ(index, 1);
}

// Input the format leaves open: whatever it holds, the parser stops inside the
// data with the code of the line it was reading.
TEST_F(FlashDescriptionTest, MalformedInputIsRefusedWithTheCodeOfTheLineBeingRead) {
  const std::string good = Crlf(FlashBlock());
  std::string lfOnly = good;
  // Removes every CR, leaving LF-only line ends, which are refused at the manufacturer name with
  // 4.
  for (size_t at = lfOnly.find('\r'); at != std::string::npos; at = lfOnly.find('\r')) lfOnly.erase(at, 1);
  // "MANUFACTURER_ID : 137" is 21 characters, so + 20 ends the data before its last digit; + 5
  // likewise ends inside "0-7*65536*0".
  const std::string upToId = good.substr(0, good.find("MANUFACTURER_ID : 137") + 20);
  const std::string upToSector = good.substr(0, good.find("0-7*65536*0") + 5);
  const std::string afterSector = good.substr(0, good.find("END_SECTOR_DESCRIPTION"));
  const std::string nulInName = Bytes("NEW_FLASH\r\nMANUFACTURER_NAME : IN\0TEL\r\n");
  const struct {
    const char* what;
    std::string text;
    int32_t code;
  } cases[] = {
      {"LF-only line ends", lfOnly, 4},
      {"data ends inside the manufacturer id", upToId, 7},
      {"data ends inside a sector line", upToSector, 13},
      {"data ends before END_SECTOR_DESCRIPTION", afterSector, 12},
      {"data ends after END_SECTOR_DESCRIPTION", good.substr(0, good.find("END_FLASH")), 12},
      {"a NUL byte in a name, then the end", nulInName, 5},
      {"a NUL byte where a block should begin", Bytes("\0NEW_FLASH\r\n"), 3},
      {"a CR inside a value line", "NEW_FLASH\r\nMANUFACTURER_NAME : A\rB\r\n", 5},
  };
  for (const auto& c : cases) {
    vg_FlashDescritpion = FlashDescriptionTable{};
    // An exact-size copy, so that a read past the end is a read past the data.
    const std::vector<uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(ParseFlashDescription(bytes.data(), bytes.size()), c.code) << c.what;
  }
}

TEST_F(FlashDescriptionTest, ALastLineWithoutItsLineEndStillLoads) {
  std::string text = Crlf(FlashBlock());
  // Drops the CR LF after END_FLASH.
  text.resize(text.size() - 2);
  EXPECT_EQ(ParseText(text), 1);
  EXPECT_EQ(table.NbFlash, 1);
}

TEST_F(FlashDescriptionTest, TheFileLoaderReadsFlashTxtFromTheCurrentDirectory) {
  ScopedWorkDir dir;
  // The fresh directory has no flash.txt, so the loader returns 2.
  EXPECT_EQ(dwl10_100InitFlashDescription(), 2);
  WriteFileText("flash.txt", Crlf(FlashBlock("8", {"0-7*65536*0"}, "1", "73")) + Crlf(FlashBlock()));
  ASSERT_EQ(dwl10_100InitFlashDescription(), 1);
  EXPECT_EQ(table.NbFlash, 2);
  uint8_t index = 0;
  EXPECT_EQ(dwl10_500GetFlashIndex(137, 147, &index), 1);
  EXPECT_EQ(index, 1);
  // A later load that cannot open the file leaves no entry to find.
  std::remove("flash.txt");
  // A failed open still empties the table and sets the base address back to 0x02000000, so the
  // earlier entries cannot be found.
  EXPECT_EQ(dwl10_100InitFlashDescription(), 2);
  EXPECT_EQ(table.NbFlash, 0);
  EXPECT_EQ(table.FlashBaseAddress, 0x02000000u);
  EXPECT_EQ(dwl10_500GetFlashIndex(137, 147, &index), 15);
}

}  // namespace
