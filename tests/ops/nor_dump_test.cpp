// The NOR dump: which blocks are read, what reaches "dump.txt", the progress
// shown, and how each failure ends the sequence.
#include <functional>

#include "base/flash_map.h"
#include "ops/sequences.h"
#include "support/full_disk.h"
#include "tests/ops/sequence_fixture.h"

namespace {

// kBlock is the size of each read: the tests expect consecutive reads exactly 8192 bytes apart.
constexpr uint8_t kRead = 0xE6;
constexpr uint8_t kSwitchOff = 0xE8;
constexpr uint8_t kSpeed = 0xE0;
constexpr uint8_t kGpio = 0xEB;
constexpr uint32_t kBlock = 8192;

class NorDumpTest : public SequenceTest {
 protected:
  // Both sector numbers are inclusive: Dump(0, 0) reads all of sector 0.
  DownloadResult Dump(int32_t start, int32_t end) {
    context.v_DumpStartSector = start;
    context.v_DumpEndSector = end;
    return dwl3_0Generic5087(context);
  }
};

struct RangeCase {
  int32_t start;
  int32_t end;
  uint32_t blocks;
  uint32_t firstAddress;
};

class NorDumpRangeTest : public NorDumpTest, public ::testing::WithParamInterface<RangeCase> {};

// BlockOffsets are relative to kFlashBase. The last progress event must reach its total, and the
// switch-off must come once, as the final command.
TEST_P(NorDumpRangeTest, ReadsTheRangeBlockByBlockIntoTheFile) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(Dump(c.start, c.end), (DownloadResult{RESULT_OK, 0}));

  const std::vector<uint32_t> reads = ReadAddresses(handset);
  ASSERT_EQ(reads.size(), c.blocks);
  std::vector<uint32_t> offsets;
  for (uint32_t i = 0; i < c.blocks; ++i) {
    EXPECT_EQ(reads[i], c.firstAddress + i * kBlock) << "block " << i;
    offsets.push_back(c.firstAddress - kFlashBase + i * kBlock);
  }
  EXPECT_EQ(ReadFileBytes("dump.txt"), Flash(c.firstAddress - kFlashBase, c.blocks * kBlock));
  EXPECT_EQ(BlockOffsets(), offsets);
  EXPECT_EQ(heard.all<BlockRead>().back().done, heard.all<BlockRead>().back().total);
  EXPECT_EQ(Count(kSwitchOff), 1);
  EXPECT_EQ(Commands().back(), kSwitchOff);
}

// Large sectors span 8 blocks (0x10000 bytes) and small ones 1 block. For 126..128, sector 126
// starts at 0x027E0000 and gives 8 blocks, then 127 and 128 give 1 each: 10 in all. For 133..136,
// two small sectors reach 0x02800000, then two large ones add 16: 18 in all. Sector 269 at
// 0x02FFE000 ends exactly at 0x03000000, the top of the model's flash.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NorDumpRangeTest,
    ::testing::Values(RangeCase{0, 0, 8, 0x02000000},        // one large sector
                      RangeCase{127, 127, 1, 0x027F0000},    // one small sector
                      RangeCase{126, 128, 10, 0x027E0000},   // large into small
                      RangeCase{133, 136, 18, 0x027FC000},   // small into the second half
                      RangeCase{262, 262, 1, 0x02FF0000},
                      RangeCase{269, 269, 1, 0x02FFE000}));  // the very last block

// For sector 0 the total is 8 × 8192 = 65536, and done climbs by 8192 with each block, from 8192
// to 65536.
TEST_F(NorDumpTest, EachBlockTellsTheBytesDoneOfTheWholeRange) {
  EXPECT_EQ(Dump(0, 0), (DownloadResult{RESULT_OK, 0}));
  std::vector<uint64_t> done;
  for (const BlockRead& block : heard.all<BlockRead>()) {
    EXPECT_EQ(block.total, 8u * kBlock);
    EXPECT_EQ(block.bytes, kBlock);
    done.push_back(block.done);
  }
  EXPECT_EQ(done, (std::vector<uint64_t>{kBlock, 2 * kBlock, 3 * kBlock, 4 * kBlock, 5 * kBlock,
                                         6 * kBlock, 7 * kBlock, 8 * kBlock}));
}

// The first dump ends with a switch-off, so the handset is switched on again before the second.
// Flash offsets are taken from 0x02000000: 0xFFE000 is sector 269 and 0xFFC000 is sector 268.
TEST_F(NorDumpTest, DumpingTwiceAppendsTheSecondDumpAfterTheFirst) {
  ASSERT_EQ(Dump(269, 269), (DownloadResult{RESULT_OK, 0}));
  SwitchOn();
  ASSERT_EQ(Dump(268, 268), (DownloadResult{RESULT_OK, 0}));
  std::vector<uint8_t> expected = Flash(0xFFE000, kBlock);
  const std::vector<uint8_t> second = Flash(0xFFC000, kBlock);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(ReadFileBytes("dump.txt"), expected);
}

// blocksInFile counts whole 8192-byte blocks from the start of sector 0.
struct FailureCase {
  const char* name;
  std::function<void(sim::Faults&, DownloadContext&)> fault;
  DownloadResult result;
  int blocksInFile;  // -1: no file at all
  bool switchOffSent;
};

class NorDumpFailureTest : public NorDumpTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NorDumpFailureTest, EndsWithTheFailingStepsCode) {
  const FailureCase& c = GetParam();
  c.fault(faults(), context);
  EXPECT_EQ(Dump(0, 0), c.result);
  if (c.blocksInFile < 0) {
    EXPECT_FALSE(FileExists("dump.txt"));
  } else {
    EXPECT_EQ(ReadFileBytes("dump.txt"), Flash(0, static_cast<uint32_t>(c.blocksInFile) * kBlock));
  }
  EXPECT_EQ(Count(kSwitchOff), c.switchOffSent ? 1 : 0);
}

// The checksum case keeps the first two blocks, returns 19 and sends no switch-off. The switch-off
// case keeps all 8 blocks but still reports 20. SkipDownload returns a download error before any
// file is made.
INSTANTIATE_TEST_SUITE_P(
    Failures, NorDumpFailureTest,
    ::testing::Values(
        FailureCase{"GpioNotCompleted",
                    [](sim::Faults& f, DownloadContext& c) {
                      c.v_SpeedIndex = 3;
                      f.badAcks.push_back({sim::Step::Gpio, 1});
                    },
                    {RESULT_COMMAND_ERROR, 21}, -1, false},
        FailureCase{"SpeedChangeRefused",
                    [](sim::Faults& f, DownloadContext&) { f.badAcks.push_back({sim::Step::Speed, 0}); },
                    {RESULT_COMMAND_ERROR, 2}, -1, false},
        FailureCase{"ReadNotAccepted",
                    [](sim::Faults& f, DownloadContext&) { f.badAcks.push_back({sim::Step::Read, 0}); },
                    {RESULT_COMMAND_ERROR, 17}, -1, false},
        FailureCase{"ChecksumOfThirdBlock",
                    [](sim::Faults& f, DownloadContext&) {
                      // The block and both of its retries.
                      f.badChecksumBlock = 2;
                      f.badChecksumTimes = 3;
                    },
                    {RESULT_COMMAND_ERROR, 19}, 2, false},
        FailureCase{"SwitchOffRefused",
                    [](sim::Faults& f, DownloadContext&) {
                      f.badAcks.push_back({sim::Step::SwitchOff, 0});
                    },
                    {RESULT_COMMAND_ERROR, 20}, 8, true},
        FailureCase{"SkipDownload",
                    [](sim::Faults&, DownloadContext& c) { c.v_SkipDownload = 1; },
                    {RESULT_DOWNLOAD_ERROR, 0}, -1, false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// SwitchOn between the runs resets the handset after the first failure. A refused speed change is
// tried four times, the same count the NAND format test expects.
TEST_F(NorDumpTest, SetUpFailuresSendNothingAfterTheFailingCommand) {
  context.v_SpeedIndex = 3;
  faults().badAcks = {{sim::Step::Gpio, 1}};
  Dump(0, 0);
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kGpio}));

  SwitchOn();
  faults().badAcks = {{sim::Step::Speed, 0}};
  Dump(0, 0);
  // Four speed-change attempts, then nothing.
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kGpio, kSpeed, kSpeed, kSpeed, kSpeed}));
}

// The full-disk file fails the first block's write, so only one read is sent and no switch-off
// follows.
TEST_F(NorDumpTest, UnwritableFileEndsTheDumpAtOnce) {
  if (!MakeFullDiskFile("dump.txt")) GTEST_SKIP() << "this system has no full-disk device";
  EXPECT_EQ(Dump(0, 0), (DownloadResult{RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED}));
  EXPECT_EQ(Count(kRead), 1);
  EXPECT_EQ(Count(kSwitchOff), 0);
}

// A file-size limit makes the third block's write short: the part of it that
// reached the disk is cut off again, the earlier content stays whole.
TEST_F(NorDumpTest, ShortWriteKeepsOnlyTheWholeBlocksWrittenBefore) {
  WriteFileText("dump.txt", "old");
  const std::vector<uint8_t> before = ReadFileBytes("dump.txt");
  DownloadResult result;
  {
    // The limit is 3 + 2 × 8192 + 100 = 16487 bytes, so only 100 bytes of the third block fit
    // before the write falls short.
    ScopedFileSizeLimit limit(static_cast<long>(before.size() + 2 * kBlock + 100));
    if (!limit.active()) GTEST_SKIP() << "this system cannot cap the size of a file";
    result = Dump(0, 0);
  }
  EXPECT_EQ(result, (DownloadResult{RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED}));
  std::vector<uint8_t> expected = before;
  const std::vector<uint8_t> blocks = Flash(0, 2 * kBlock);
  expected.insert(expected.end(), blocks.begin(), blocks.end());
  EXPECT_EQ(ReadFileBytes("dump.txt"), expected);
  EXPECT_EQ(Count(kRead), 3);
}

// The stop is requested while the second read is answered; that block is still written, and the
// stop takes effect before a third read, with no switch-off sent.
TEST_F(NorDumpTest, StopEndsTheDumpAtTheNextBlockWithNothingMoreSent) {
  onRead = [](int number) {
    if (number == 1) RequestStop();
  };
  EXPECT_EQ(Dump(0, 0), (DownloadResult{RESULT_STOPPED, 0}));
  EXPECT_EQ(ReadFileBytes("dump.txt"), Flash(0, 2 * kBlock));
  EXPECT_EQ(Count(kRead), 2);
  EXPECT_EQ(Commands().back(), kRead);
}

struct BadRange {
  int32_t start;
  int32_t end;
};

class NorDumpBadRangeTest : public NorDumpTest, public ::testing::WithParamInterface<BadRange> {};

// A range the map cannot hold still returns RESULT_OK, but sends no read and creates no file.
TEST_P(NorDumpBadRangeTest, ReadsNothing) {
  EXPECT_EQ(Dump(GetParam().start, GetParam().end), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(Count(kRead), 0);
  EXPECT_FALSE(FileExists("dump.txt"));
}

// -1 lies before sector 0, 270 lies past the last sector (269), and 10..9 is reversed.
INSTANTIATE_TEST_SUITE_P(OutsideTheMapOrReversed, NorDumpBadRangeTest,
                         ::testing::Values(BadRange{-1, 3}, BadRange{0, 270}, BadRange{270, 270},
                                           BadRange{10, 9}));

}  // namespace
