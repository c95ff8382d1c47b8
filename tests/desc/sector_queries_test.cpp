#include "desc/sector_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "flash_fixture.h"

namespace {

constexpr uint8_t kMid = 137;
constexpr uint8_t kDid = 147;
constexpr uint8_t kUnknown = 0x42;

// One chip of four sectors: 8192, 8192, 32768 and 65536 bytes (114688 in all),
// the last two in bank 1, behind another chip so that the lookup has to search.
class SectorQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vg_FlashDescritpion = FlashDescriptionTable{};
    const std::string text = Crlf(FlashBlock("8", {"0-7*65536*0"}, "1", "73")) +
                             Crlf(FlashBlock("4", {"0-1*8192*0", "2*32768*1", "3*65536*1"}));
    ASSERT_EQ(ParseText(text), 1);
  }
};

// A sector looked up by its start offset: the status, and the sector number
// (0xEE, the value given in, when there is none).
struct SectorAtCase {
  uint32_t offset;
  int32_t status;
  uint8_t sector;
};

TEST_F(SectorQueriesTest, SectorAtOrAfterAnOffsetRoundsUpToTheNextBoundary) {
  const SectorAtCase cases[] = {
      {0, 1, 0},      {1, 1, 1},      {8192, 1, 1},   {8193, 1, 2},      {16384, 1, 2},
      {49152, 1, 3},  {114687, 1, 4}, {114688, 1, 4}, {114689, 18, 0xEE}, {0xFFFFFFFF, 18, 0xEE},
  };
  for (const auto& c : cases) {
    uint8_t sector = 0xEE;
    EXPECT_EQ(dwl10_2GetSectorNumberWithStartAddr(kMid, kDid, c.offset, &sector), c.status) << c.offset;
    EXPECT_EQ(sector, c.sector) << c.offset;
  }
}

TEST_F(SectorQueriesTest, SectorExactlyAtAnOffsetMustBeginThere) {
  const SectorAtCase cases[] = {
      {0, 1, 0}, {8192, 1, 1}, {16384, 1, 2}, {114688, 1, 4}, {8193, 18, 0xEE}, {114689, 18, 0xEE},
  };
  for (const auto& c : cases) {
    uint8_t sector = 0xEE;
    EXPECT_EQ(dwl10_2GetSectorNumberWithStartAddr_ogm(kMid, kDid, c.offset, &sector), c.status) << c.offset;
    EXPECT_EQ(sector, c.sector) << c.offset;
  }
}

TEST_F(SectorQueriesTest, SectorListCoversTheLengthWithWholeSectors) {
  const struct {
    uint32_t offset;
    uint32_t length;
    int32_t status;
    std::vector<uint8_t> sectors;
    uint32_t total;
  } cases[] = {
      {0, 20000, 1, {0, 1, 2}, 49152},
      {4096, 8192, 1, {1}, 8192},  // the sector holding an unaligned offset is left out
      {0, 0, 1, {}, 0},
      {0, 114688, 1, {0, 1, 2, 3}, 114688},
      {114688, 0, 1, {}, 0},
      {16384, 200000, 20, {2, 3}, 0},
      {114689, 1, 18, {}, 0},
  };
  for (const auto& c : cases) {
    SectorList list;
    list.Count = 0xEE;
    list.TotalSize = 0xEEEEEEEE;
    EXPECT_EQ(dwl10_3GetSectorList(kMid, kDid, c.offset, c.length, &list), c.status) << c.offset;
    EXPECT_EQ(std::vector<uint8_t>(list.Sectors, list.Sectors + list.Count), c.sectors) << c.offset;
    // A copy: the packed record's member may not be bound to a reference.
    const uint32_t total = list.TotalSize;
    EXPECT_EQ(total, c.total) << c.offset;
  }
}

TEST_F(SectorQueriesTest, SizeBankCountAndNamesOfOneChip) {
  uint32_t size = 0;
  EXPECT_EQ(dwl10_0GetSectorSize(kMid, kDid, 3, &size), 1);
  EXPECT_EQ(size, 65536u);
  size = 7;
  EXPECT_EQ(dwl10_0GetSectorSize(kMid, kDid, 4, &size), 19);
  EXPECT_EQ(size, 7u);

  uint8_t bank = 9;
  EXPECT_EQ(dwl10_4GetSectorBank(kMid, kDid, 2, &bank), 1);
  EXPECT_EQ(bank, 1);
  EXPECT_EQ(dwl10_4GetSectorBank(kMid, kDid, 0, &bank), 1);
  EXPECT_EQ(bank, 0);
  // A 16-bit sector number is not cut to 8 bits: 256 is not sector 0.
  EXPECT_EQ(dwl10_4GetSectorBank(kMid, kDid, 256, &bank), 19);

  uint32_t count = 0;
  EXPECT_EQ(dwl10_1GetNumberOfSector(kMid, kDid, &count), 1);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(dwl10_5GetFlashSize(kMid, kDid, &size), 1);
  EXPECT_EQ(size, 114688u);

  char manufacturer[kFlashNameBytes] = {};
  char device[kFlashNameBytes] = {};
  EXPECT_EQ(dwl10_6GetManufacturerAndFlashName(kMid, kDid, manufacturer, device), 1);
  EXPECT_STREQ(manufacturer, "INTEL");
  EXPECT_STREQ(device, "28F800B3B");
}

TEST_F(SectorQueriesTest, EveryQueryReturns15ForAnUnknownChip) {
  uint32_t value = 5;
  uint8_t byte = 5;
  SectorList list;
  list.Count = 3;
  list.TotalSize = 3;
  char names[2][kFlashNameBytes] = {"keep", "keep"};
  EXPECT_EQ(dwl10_0GetSectorSize(kMid, kUnknown, 0, &value), 15);
  EXPECT_EQ(dwl10_1GetNumberOfSector(kUnknown, kDid, &value), 15);
  EXPECT_EQ(dwl10_2GetSectorNumberWithStartAddr(kMid, kUnknown, 0, &byte), 15);
  EXPECT_EQ(dwl10_2GetSectorNumberWithStartAddr_ogm(kMid, kUnknown, 0, &byte), 15);
  EXPECT_EQ(dwl10_4GetSectorBank(kMid, kUnknown, 0, &byte), 15);
  EXPECT_EQ(dwl10_6GetManufacturerAndFlashName(kMid, kUnknown, names[0], names[1]), 15);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(byte, 5);
  EXPECT_STREQ(names[0], "keep");
  // These two clear their results before the lookup.
  EXPECT_EQ(dwl10_3GetSectorList(kMid, kUnknown, 0, 1, &list), 15);
  EXPECT_EQ(list.Count, 0);
  const uint32_t total = list.TotalSize;
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(dwl10_5GetFlashSize(kMid, kUnknown, &value), 15);
  EXPECT_EQ(value, 0u);
}

TEST(SectorListLayout, FieldsFollowEachOtherWithNoGap) {
  EXPECT_EQ(offsetof(SectorList, TotalSize), 1u);
  EXPECT_EQ(offsetof(SectorList, Sectors), 5u);
}

// An entry refused for its sector count keeps that count; the queries still
// read no slot beyond the hundredth.
TEST(SectorQueriesAfterRefusal, NoQueryReadsPastTheSectorSlots) {
  vg_FlashDescritpion = FlashDescriptionTable{};
  ASSERT_EQ(ParseText(Crlf(FlashBlock("250"))), 17);
  ASSERT_EQ(vg_FlashDescritpion.Flash[0].NbSectors, 250);
  for (SectorEntry& slot : vg_FlashDescritpion.Flash[0].Sector) slot = {0, 1024};

  uint32_t size = 0;
  EXPECT_EQ(dwl10_0GetSectorSize(kMid, kDid, 99, &size), 1);
  EXPECT_EQ(dwl10_0GetSectorSize(kMid, kDid, 100, &size), 19);
  uint8_t bank = 0;
  EXPECT_EQ(dwl10_4GetSectorBank(kMid, kDid, 200, &bank), 19);
  EXPECT_EQ(dwl10_5GetFlashSize(kMid, kDid, &size), 1);
  EXPECT_EQ(size, 100u * 1024u);
  uint8_t sector = 0;
  EXPECT_EQ(dwl10_2GetSectorNumberWithStartAddr(kMid, kDid, 100 * 1024 + 1, &sector), 18);
  SectorList list;
  EXPECT_EQ(dwl10_3GetSectorList(kMid, kDid, 0, 200 * 1024, &list), 20);
  EXPECT_EQ(list.Count, 100);
}

// Sector sizes whose sum passes 4 GiB must not wrap into a false match: with
// sizes 0xFFFFFFF0, 0x20 and 0xFFFFFFE8 a 32-bit sum would come back to
// 0xFFFFFFF8 at the end of sector 2.
TEST(SectorQueriesAfterRefusal, HugeSectorSizesDoNotWrapTheOffsetScan) {
  vg_FlashDescritpion = FlashDescriptionTable{};
  ASSERT_EQ(ParseText(Crlf(FlashBlock("3", {"0*-16*0", "1*32*0", "2*-24*0"}))), 1);
  uint8_t sector = 0;
  EXPECT_EQ(dwl10_2GetSectorNumberWithStartAddr_ogm(kMid, kDid, 0xFFFFFFF8, &sector), 18);
  EXPECT_EQ(dwl10_2GetSectorNumberWithStartAddr(kMid, kDid, 0xFFFFFFF8, &sector), 1);
  EXPECT_EQ(sector, 2);
}

}  // namespace
