// The NOR dump's resume record and the resumed dump: the record true after
// every block, gone once the dump ended well; a resume that continues at the
// first missing block, and the cases it refuses.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/flash_map.h"
#include "ops/dump_options.h"
#include "ops/nor_resume.h"
#include "ops/resume_record.h"
#include "ops/sequences.h"
#include "support/test_bytes.h"
#include "tests/ops/sequence_fixture.h"

namespace {

// One read block of the dump; sector 0 is read as 8 such blocks, 65536 bytes, which is why the
// range below holds 8 blocks.
constexpr uint32_t kBlock = 8192;

TEST(ResumeRecordText, RoundTripsAndRefusesWhatIsNotARecord) {
  const ResumeRecord record{126, 136, 100, 7, 0x89, 0x18};
  const std::string text = ResumeRecordText(record);
  // One key=value line per field, in the record's field order, with the flash id as two hex bytes
  // joined by a colon.
  EXPECT_EQ(text,
            "start_sector=126\nend_sector=136\noutput_bytes_at_start=100\nblocks_written=7\n"
            "flash_id=89:18\n");
  ResumeRecord parsed;
  ASSERT_TRUE(ParseResumeRecord(text, &parsed));
  EXPECT_EQ(parsed, record);
  // The kept length is the bytes before the dump plus the whole blocks written: 100 + 7 * 8192 =
  // 57444.
  EXPECT_EQ(parsed.keptBytes(), 100u + 7 * kBlock);

  // In order: empty, flash_id missing, start_sector doubled, a negative sector, an id without its
  // colon, a non-number count, a count too large for its field, and an unknown key in place of
  // output_bytes_at_start.
  const char* const broken[] = {
      "",
      "start_sector=1\nend_sector=2\noutput_bytes_at_start=0\nblocks_written=1\n",  // a key missing
      "start_sector=1\nstart_sector=1\nend_sector=2\noutput_bytes_at_start=0\nblocks_written=1\n"
      "flash_id=89:18\n",  // a key doubled
      "start_sector=-1\nend_sector=2\noutput_bytes_at_start=0\nblocks_written=1\nflash_id=89:18\n",
      "start_sector=1\nend_sector=2\noutput_bytes_at_start=0\nblocks_written=1\nflash_id=8918\n",
      "start_sector=1\nend_sector=2\noutput_bytes_at_start=0\nblocks_written=x\nflash_id=89:18\n",
      "start_sector=1\nend_sector=2\noutput_bytes_at_start=0\nblocks_written=99999999999\n"
      "flash_id=89:18\n",
      "start_sector=1\nend_sector=2\nbytes=0\nblocks_written=1\nflash_id=89:18\n",
  };
  for (const char* text : broken) {
    // A refused parse must leave the destination exactly as it was, so the parser cannot fill the
    // fields one by one as it goes.
    ResumeRecord untouched = record;
    EXPECT_FALSE(ParseResumeRecord(text, &untouched)) << text;
    EXPECT_EQ(untouched, record) << text;
  }
  // Lines may end in CR LF, as an editor on the other system leaves them.
  ASSERT_TRUE(ParseResumeRecord(
      "start_sector=1\r\nend_sector=2\r\noutput_bytes_at_start=0\r\nblocks_written=1\r\nflash_id=ec:e3\r\n",
      &parsed));
  EXPECT_EQ(parsed, (ResumeRecord{1, 2, 0, 1, 0xEC, 0xE3}));
}

class NorResumeTest : public SequenceTest {
 protected:
  // Every dump here covers only sector 0, and the id set here is the one each written record is
  // expected to carry.
  void SetUp() override {
    SequenceTest::SetUp();
    context.v_DumpStartSector = 0;
    context.v_DumpEndSector = 0;
    context.v_FlashManufacturerId = 0x89;
    context.v_FlashDeviceId = 0x18;
  }
  // The output's bytes before the dump.
  const Bytes earlier = BytePattern(100, 3);
  // The record belongs to the output named here and sits beside it as "dump.txt.resume"; a missing
  // record fails the test, and a default record is returned.
  ResumeRecord Record() const {
    ResumeRecord record;
    EXPECT_TRUE(ReadResumeRecord("dump.txt", &record));
    return record;
  }
  // A dump of sector 0 that ends at its third block, two blocks kept; then
  // a new session for what follows.
  void InterruptedDump() {
    WriteFileBytes("dump.txt", earlier);
    // The checksum of block 2 fails, so blocks 0 and 1 reach the file and the dump ends with code
    // 19; the fault is cleared so that later dumps read cleanly.
    faults().badChecksumBlock = 2;
    ASSERT_EQ(dwl3_0Generic5087(context), (DownloadResult{RESULT_COMMAND_ERROR, 19}));
    faults().badChecksumBlock = -1;
    SwitchOn();
  }
};

TEST_F(NorResumeTest, TheRecordIsTrueAfterEveryBlockAndGoneAtTheEnd) {
  WriteFileBytes("dump.txt", earlier);
  std::vector<ResumeRecord> seen;
  // onRead runs once a read's parameters are in, before its block is written, so before read i the
  // record must show exactly i blocks.
  onRead = [&](int) { seen.push_back(Record()); };
  ASSERT_EQ(dwl3_0Generic5087(context), (DownloadResult{RESULT_OK, 0}));
  ASSERT_EQ(seen.size(), 8u);
  for (uint32_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], (ResumeRecord{0, 0, earlier.size(), i, 0x89, 0x18})) << "before read " << i;
  }
  // A dump that ends well leaves neither the record nor its ".new" companion behind.
  EXPECT_FALSE(FileExists("dump.txt.resume"));
  EXPECT_FALSE(FileExists("dump.txt.resume.new"));
}

TEST_F(NorResumeTest, AFailedDumpLeavesTheRecordOfItsWholeBlocks) {
  InterruptedDump();
  EXPECT_EQ(Record(), (ResumeRecord{0, 0, earlier.size(), 2, 0x89, 0x18}));
  // The block that failed its checksum is not appended: the file holds the 100 earlier bytes and
  // two blocks.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(earlier, Flash(0, 2 * kBlock)));
}

TEST_F(NorResumeTest, AResumeContinuesAtTheFirstMissingBlock) {
  InterruptedDump();
  DownloadContext resumed = context;
  resumed.v_DumpStartSector = 5;  // the record's range wins
  resumed.v_DumpEndSector = 9;
  NorResume resume;
  // An empty string means the resume was readied; it also puts the record's range into the
  // context, overwriting 5..9.
  ASSERT_EQ(PrepareNorResume("dump.txt", resumed, &resume), "");
  EXPECT_EQ(resumed.v_DumpStartSector, 0);
  EXPECT_EQ(resumed.v_DumpEndSector, 0);
  EXPECT_EQ(resume.output, "dump.txt");
  EXPECT_EQ(resume.record, (ResumeRecord{0, 0, earlier.size(), 2, 0x89, 0x18}));
  ASSERT_EQ(dwl3_0Generic5087(resumed, resume), (DownloadResult{RESULT_OK, 0}));
  const std::vector<uint32_t> reads = ReadAddresses(handset);
  // Only the 6 missing blocks are read, the first of them two blocks past the flash base.
  ASSERT_EQ(reads.size(), 6u);
  EXPECT_EQ(reads.front(), kFlashBase + 2 * kBlock);
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(earlier, Flash(0, 8 * kBlock)));
  EXPECT_FALSE(FileExists("dump.txt.resume"));
}

TEST_F(NorResumeTest, AHalfWrittenBlockIsCutBackFirst) {
  InterruptedDump();
  const Bytes kept = ReadFileBytes("dump.txt");
  // 3000 bytes beyond the kept 100 + 2 * 8192 = 16484 stand in for a block cut off while it was
  // being written.
  WriteFileBytes("dump.txt", Concat(kept, Bytes(3000, 0x55)));
  NorResume resume;
  // Readying the resume cuts the output back to the kept length before any session starts.
  ASSERT_EQ(PrepareNorResume("dump.txt", context, &resume), "");
  EXPECT_EQ(ReadFileBytes("dump.txt"), kept);
  ASSERT_EQ(dwl3_0Generic5087(context, resume), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(earlier, Flash(0, 8 * kBlock)));
}

TEST_F(NorResumeTest, AResumeIsRefusedWithNothingChanged) {
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* words;  // a part of the problem
  };
  // 100 + 8192 bytes is shorter than the 16484 the record keeps, and 9 blocks is more than the 8
  // of sector 0.
  const Case cases[] = {
      {"no record", [] { std::filesystem::remove("dump.txt.resume"); }, "No resume record dump.txt.resume"},
      {"an output shorter than the record",
       [] { std::filesystem::resize_file("dump.txt", 100 + kBlock); }, "shorter than its resume record"},
      {"a record that does not parse", [] { WriteFileText("dump.txt.resume", "blocks_written=2\n"); },
       "is damaged"},
      {"a record with more blocks than its range",
       [] { WriteResumeRecord("dump.txt", ResumeRecord{0, 0, 0, 9, 0x89, 0x18}); }, "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own interrupted dump, and both files are removed at the end so the next
    // case starts from nothing.
    InterruptedDump();
    c.damage();
    const Bytes before = ReadFileBytes("dump.txt");
    NorResume resume;
    const std::string problem = PrepareNorResume("dump.txt", context, &resume);
    EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
    // A refusal leaves the resume unfilled, the output untouched, and no resume that FindNorResume
    // could offer.
    EXPECT_EQ(resume.output, "");
    EXPECT_EQ(ReadFileBytes("dump.txt"), before);
    NorResumeState state;
    EXPECT_FALSE(FindNorResume("dump.txt", &state));
    std::filesystem::remove("dump.txt");
    std::filesystem::remove("dump.txt.resume");
  }
}

TEST_F(NorResumeTest, TheWindowLearnsWhatWasKept) {
  InterruptedDump();
  NorResumeState state;
  ASSERT_TRUE(FindNorResume("dump.txt", &state));
  EXPECT_EQ(state.record.blocksWritten, 2u);
  EXPECT_EQ(state.rangeBlocks, 8u);
  // 100 earlier bytes plus two blocks of 8192 give 16484.
  EXPECT_EQ(state.outputBytes, earlier.size() + 2 * kBlock);
}

TEST_F(NorResumeTest, AnotherFlashStopsAfterTheBootWithNothingAppended) {
  InterruptedDump();
  const Bytes kept = ReadFileBytes("dump.txt");
  NorResume resume;
  ASSERT_EQ(PrepareNorResume("dump.txt", context, &resume), "");
  // The context now holds a device id other than the record's, so the run ends with a code built
  // from the current ids and then the recorded ones.
  context.v_FlashDeviceId = 0x19;
  EXPECT_EQ(dwl3_0Generic5087(context, resume),
            (DownloadResult{RESULT_OTHER_FLASH, OtherFlashCode(0x89, 0x19, 0x89, 0x18)}));
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(ReadFileBytes("dump.txt"), kept);
  EXPECT_EQ(Record().blocksWritten, 2u);
}

// The resume is handed to the run that continues: a dump without one starts
// afresh, even right after a resume was readied.
TEST_F(NorResumeTest, OnlyTheRunHandedTheResumeContinues) {
  InterruptedDump();
  const Bytes kept = ReadFileBytes("dump.txt");
  NorResume resume;
  ASSERT_EQ(PrepareNorResume("dump.txt", context, &resume), "");
  // This run is handed no resume, so all 8 blocks are read and appended after the kept bytes; the
  // first two blocks then appear in the file twice.
  ASSERT_EQ(dwl3_0Generic5087(context), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(ReadAddresses(handset).size(), 8u);
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(kept, Flash(0, 8 * kBlock)));
}

// What was readied must still hold when the dump begins; otherwise nothing
// is sent after the boot and nothing appended.
TEST_F(NorResumeTest, AResumeThatNoLongerHoldsIsRefusedWithNothingSent) {
  struct Case {
    const char* name;
    std::function<void(DownloadContext&)> change;
  };
  const Case cases[] = {
      {"the output grew",
       [](DownloadContext&) { WriteFileBytes("dump.txt", Concat(ReadFileBytes("dump.txt"), {1})); }},
      {"the output was cut", [](DownloadContext&) { std::filesystem::resize_file("dump.txt", 100); }},
      {"the record was rewritten",
       [](DownloadContext&) { WriteResumeRecord("dump.txt", ResumeRecord{0, 0, 100, 1, 0x89, 0x18}); }},
      {"the record is gone", [](DownloadContext&) { std::filesystem::remove("dump.txt.resume"); }},
      {"another range", [](DownloadContext& c) { c.v_DumpEndSector = 1; }},
  };
  // The change comes after PrepareNorResume succeeded, so only the run itself can notice it; every
  // case must end refused, with no command sent and the output as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterruptedDump();
    NorResume resume;
    DownloadContext booted = context;
    ASSERT_EQ(PrepareNorResume("dump.txt", booted, &resume), "");
    c.change(booted);
    const Bytes before = ReadFileBytes("dump.txt");
    EXPECT_EQ(dwl3_0Generic5087(booted, resume), (DownloadResult{RESULT_REFUSED, 0}));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(ReadFileBytes("dump.txt"), before);
    std::filesystem::remove("dump.txt");
    std::filesystem::remove("dump.txt.resume");
  }
}

TEST_F(NorResumeTest, ANamedOutputKeepsItsOwnRecord) {
  // The output name comes from sg_DumpOptions, which TearDown resets, and its record is kept
  // beside "nor.bin".
  sg_DumpOptions.output = "nor.bin";
  ASSERT_EQ(dwl3_0Generic5087(context), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(ReadFileBytes("nor.bin"), Flash(0, 8 * kBlock));
  EXPECT_FALSE(FileExists("dump.txt"));
  SwitchOn();
  faults().badChecksumBlock = 1;
  EXPECT_EQ(dwl3_0Generic5087(context), (DownloadResult{RESULT_COMMAND_ERROR, 19}));
  ResumeRecord record;
  ASSERT_TRUE(ReadResumeRecord("nor.bin", &record));
  // The second dump began after the first dump's 8 blocks were already in "nor.bin", so its record
  // starts at 8 * 8192 bytes and keeps one block.
  EXPECT_EQ(record, (ResumeRecord{0, 0, 8 * kBlock, 1, 0x89, 0x18}));
  EXPECT_FALSE(FileExists("dump.txt.resume"));
}

}  // namespace
