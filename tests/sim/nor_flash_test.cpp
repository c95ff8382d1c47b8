// The flash map and the default image of the simulated handset.
#include "sim/nor_flash.h"

#include <gtest/gtest.h>

#include "support/work_dir.h"

namespace {

struct SectorCase {
  int number;
  uint32_t offset;
  uint32_t bytes;
};

// There are 270 sectors in two 8 MiB halves. Each half has 127 sectors of 64 KiB, then eight of 8
// KiB (8 × 0x2000 = 0x10000). For example, sector 135 starts the second half at 0x800000.
// SectorHolding on each sector's last byte must map back to that sector.
TEST(NorFlash, SectorMapOfTwoHalves) {
  const SectorCase cases[] = {
      {0, 0x000000, 0x10000},   {126, 0x7E0000, 0x10000}, {127, 0x7F0000, 0x2000},
      {134, 0x7FE000, 0x2000},  {135, 0x800000, 0x10000}, {261, 0xFE0000, 0x10000},
      {262, 0xFF0000, 0x2000},  {269, 0xFFE000, 0x2000},
  };
  for (const SectorCase& c : cases) {
    const auto byNumber = sim::SectorNumbered(c.number);
    ASSERT_TRUE(byNumber) << c.number;
    EXPECT_EQ(byNumber->offset, c.offset) << c.number;
    EXPECT_EQ(byNumber->bytes, c.bytes) << c.number;
    const auto holding = sim::SectorHolding(c.offset + c.bytes - 1);
    ASSERT_TRUE(holding);
    EXPECT_EQ(holding->number, c.number);
  }
  // Numbers outside 0..269 and offsets at or past kNorBytes give no sector.
  EXPECT_FALSE(sim::SectorNumbered(270));
  EXPECT_FALSE(sim::SectorNumbered(-1));
  EXPECT_FALSE(sim::SectorHolding(sim::kNorBytes));
}

TEST(NorFlash, DefaultImageIsTheSameOnEveryRunAndNoBlockRepeats) {
  const std::vector<uint8_t> image = sim::DefaultNorImage();
  ASSERT_EQ(image.size(), sim::kNorBytes);
  for (uint32_t offset : {0u, 1u, 2u, 3u, 0x7FFFFFu, 0xFFFFFFu}) {
    EXPECT_EQ(image[offset], sim::DefaultImageByte(offset)) << offset;
  }
  // Word 0 of the image, as docs/simulated-handset.md documents it.
  EXPECT_EQ(sim::Mix32(0), 0u);
  EXPECT_EQ(image[4], static_cast<uint8_t>(sim::Mix32(1)));
  EXPECT_EQ(image[7], static_cast<uint8_t>(sim::Mix32(1) >> 24));
  // The image is 2048 blocks of 8192 bytes. Every 97th block is checked against block 0 and must
  // differ.
  for (uint32_t block = 1; block < 2048; block += 97) {
    EXPECT_FALSE(std::equal(image.begin(), image.begin() + 8192, image.begin() + block * 8192))
        << block;
  }
  // A default-constructed NorFlash starts with this same image.
  EXPECT_EQ(sim::NorFlash().bytes(), image);
}

TEST(NorFlash, ImageFileIsFollowedByErasedBytes) {
  ScopedWorkDir dir;
  WriteFileBytes("short.bin", {1, 2, 3});
  WriteFileBytes("long.bin", std::vector<uint8_t>(sim::kNorBytes + 1, 0));
  sim::NorFlash flash;
  std::string error;
  // A file shorter than the flash is loaded from offset 0, and the rest reads as 0xFF.
  ASSERT_TRUE(flash.load("short.bin", error)) << error;
  EXPECT_EQ(flash.at(2), 3);
  EXPECT_EQ(flash.at(3), 0xFF);
  EXPECT_EQ(flash.at(sim::kNorBytes - 1), 0xFF);
  // A file longer than kNorBytes, or a missing file, is refused and the current contents are kept.
  EXPECT_FALSE(flash.load("long.bin", error));
  EXPECT_FALSE(flash.load("missing.bin", error));
  EXPECT_EQ(flash.at(2), 3) << "a failed load keeps the image";
}

}  // namespace
