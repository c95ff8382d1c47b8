// A NOR block or a NAND file that arrives damaged is asked for again: how
// many tries, what reaches the file, what is announced, and that with no
// retries the exchange is exactly the one of a single try.
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/flash_map.h"
#include "desc/tfs_description.h"
#include "ops/dump_options.h"
#include "ops/sequences.h"
#include "ops/settings_check.h"
#include "support/listening.h"
#include "tests/ops/sequence_fixture.h"

namespace {

constexpr uint8_t kRead = 0xE6;
constexpr uint8_t kSwitchOff = 0xE8;
constexpr uint32_t kBlock = 8192;

class BlockRetryTest : public SequenceTest {
 protected:
  DownloadResult DumpSector0(int32_t retries) {
    sg_DumpOptions.retries = retries;
    context.v_DumpStartSector = 0;
    context.v_DumpEndSector = 0;
    return dwl3_0Generic5087(context);
  }
  std::vector<RetryAttempt> Retries() const { return events.all<RetryAttempt>(); }

  Listening<EventLog> events;
};

struct RetryCase {
  const char* name;
  std::function<void(sim::Faults&)> fault;
  int32_t retries;
  DownloadResult result;
  int blocksInFile;
  int reads;
  std::vector<int32_t> attempts;  // the `attempt` of each RetryAttempt
  uint32_t retriedBlock;          // the block those name
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

// A wrong checksum on block `block` for its first `reads` reads.
void BadChecksum(sim::Faults& f, int block, int reads) {
  f.badChecksumBlock = block;
  f.badChecksumTimes = reads;
}

const RetryCase kRetryCases[] = {
    {"ChecksumOnceRecovers", [](sim::Faults& f) { BadChecksum(f, 2, 1); }, 2, {0, 0}, 8, 9, {2}, 2},
    {"ChecksumTwiceRecoversAtTheLastTry", [](sim::Faults& f) { BadChecksum(f, 2, 2); }, 2, {0, 0}, 8,
     10, {2, 3}, 2},
    {"ChecksumEveryTryEndsWith19", [](sim::Faults& f) { BadChecksum(f, 2, 3); }, 2,
     {RESULT_COMMAND_ERROR, 19}, 2, 5, {2, 3}, 2},
    {"NoRetriesEndAtTheFirstChecksumError", [](sim::Faults& f) { BadChecksum(f, 2, 1); }, 0,
     {RESULT_COMMAND_ERROR, 19}, 2, 3, {}, 0},
    {"BytesStoppingHalfWayAreReadAgain",
     [](sim::Faults& f) {
       f.cutBlock = 4;
       f.cutBlockTimes = 1;
     },
     1, {0, 0}, 8, 9, {2}, 4},
    // Without the quiet wait the stray bytes would be taken for the next
    // read's acknowledge.
    {"StrayBytesAfterABadCopyAreDropped",
     [](sim::Faults& f) {
       BadChecksum(f, 0, 1);
       f.strayAfterBadChecksum = 300;
     },
     2, {0, 0}, 8, 9, {2}, 0},
    // A read the handset no longer accepts is not a damaged block.
    {"RefusedReadIsNotRetried", [](sim::Faults& f) { f.badAcks.push_back({sim::Step::Read, 0}); }, 2,
     {RESULT_COMMAND_ERROR, 17}, -1, 0, {}, 0},
};

class BlockRetryCaseTest : public BlockRetryTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(BlockRetryCaseTest, OnlyAGoodCopyReachesTheFile) {
  const RetryCase& c = GetParam();
  c.fault(faults());
  EXPECT_EQ(DumpSector0(c.retries), c.result);
  if (c.blocksInFile < 0) {
    EXPECT_FALSE(FileExists("dump.txt"));
  } else {
    EXPECT_EQ(ReadFileBytes("dump.txt"), Flash(0, static_cast<uint32_t>(c.blocksInFile) * kBlock));
  }
  const std::vector<uint32_t> reads = ReadAddresses(handset);
  EXPECT_EQ(reads.size(), static_cast<size_t>(c.reads));
  std::vector<int32_t> attempts;
  for (const RetryAttempt& retry : Retries()) {
    attempts.push_back(retry.attempt);
    EXPECT_EQ(retry.unit, RetryAttempt::Unit::Block);
    EXPECT_EQ(retry.code, 19);
    EXPECT_EQ(retry.tries, c.retries + 1);
    EXPECT_EQ(retry.offset, c.retriedBlock * kBlock);
  }
  EXPECT_EQ(attempts, c.attempts);
  // Every try of the block asks for the block's own address.
  for (size_t i = 0; i < c.attempts.size(); ++i) {
    ASSERT_LT(c.retriedBlock + i + 1, reads.size());
    EXPECT_EQ(reads[c.retriedBlock + i + 1], kFlashBase + c.retriedBlock * kBlock);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockRetryCaseTest, ::testing::ValuesIn(kRetryCases),
                         [](const ::testing::TestParamInfo<RetryCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(BlockRetryTest, TheRetryNamesTheBlocksOffset) {
  BadChecksum(faults(), 5, 1);
  ASSERT_EQ(DumpSector0(2), (DownloadResult{RESULT_OK, 0}));
  ASSERT_EQ(Retries().size(), 1u);
  EXPECT_EQ(Retries()[0].offset, 5 * kBlock);
  const std::vector<uint32_t> reads = ReadAddresses(handset);
  ASSERT_EQ(reads.size(), 9u);
  EXPECT_EQ(reads[5], reads[6]);
}

// With no retries the PC sends, up to the failure, exactly what it sends in
// a dump that succeeds, and nothing after it.
TEST_F(BlockRetryTest, WithoutRetriesTheLineCarriesOneTryOnly) {
  ASSERT_EQ(DumpSector0(0), (DownloadResult{RESULT_OK, 0}));
  const Bytes clean = port.written();
  ASSERT_EQ(ReadAddresses(handset).size(), 8u);

  // The same dump again in a new session, its third read damaged.
  SwitchOn();
  BadChecksum(faults(), 2, 1);
  std::filesystem::remove("dump.txt");
  EXPECT_EQ(DumpSector0(0), (DownloadResult{RESULT_COMMAND_ERROR, 19}));
  const Bytes all = port.written();
  const Bytes written(all.begin() + static_cast<long>(clean.size()), all.end());
  // Everything up to the third read command's parameters, and nothing more.
  size_t commandsSeen = 0;
  size_t end = 0;
  for (size_t i = 0; i < clean.size() && end == 0; ++i) {
    if (clean[i] == kRead && ++commandsSeen == 3) end = i + 9;
  }
  ASSERT_GT(end, 0u);
  EXPECT_EQ(written, Bytes(clean.begin(), clean.begin() + static_cast<long>(end)));
  EXPECT_EQ(Count(kSwitchOff), 0);
  EXPECT_TRUE(Retries().empty());
  EXPECT_EQ(ReadFileBytes("dump.txt"), Flash(0, 2 * kBlock));
}

TEST_F(BlockRetryTest, AStopEndsTheRetries) {
  BadChecksum(faults(), 2, 3);
  onRead = [](int number) {
    if (number == 2) RequestStop();
  };
  const DownloadResult result = DumpSector0(2);
  EXPECT_NE(result, (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(ReadAddresses(handset).size(), 3u);
  EXPECT_TRUE(Retries().empty());
  EXPECT_EQ(ReadFileBytes("dump.txt"), Flash(0, 2 * kBlock));
}

struct NandRetryCase {
  const char* name;
  std::function<DownloadResult(DownloadContext)> run;
  std::function<void(DownloadContext&)> prepare;
  const char* pcFile;
  Bytes fileBytes;
};

void PrintTo(const NandRetryCase& c, std::ostream* os) { *os << c.name; }

const NandRetryCase kNandRetryCases[] = {
    {"ByNumber", &Dump_NAND_Flash_File, [](DownloadContext&) {}, "User_Melody01.txt", kMelody01},
    {"ByPath", &Dump_NAND_Flash_Flex_File, [](DownloadContext& c) { StoreNandPath(c, "/user/sms.dat"); },
     "sms.dat", kSmsDat},
};

class NandRetryTest : public BlockRetryTest, public ::testing::WithParamInterface<NandRetryCase> {};

// Each request of one file is a whole command: a damaged copy is asked for
// again, and the PC file holds the good copy only.
TEST_P(NandRetryTest, ADamagedFileIsAskedForAgain) {
  const NandRetryCase& c = GetParam();
  BadChecksum(faults(), 0, 1);
  c.prepare(context);
  EXPECT_EQ(c.run(context), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(ReadFileBytes(c.pcFile), c.fileBytes);
  const std::vector<std::string> requests = NandRequests(handset);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], requests[1]);
  const auto retries = Retries();
  ASSERT_EQ(retries.size(), 1u);
  EXPECT_EQ(retries[0].unit, RetryAttempt::Unit::NandFile);
  EXPECT_EQ(retries[0].code, 19);
  EXPECT_EQ(retries[0].attempt, 2);
  EXPECT_EQ(retries[0].tries, 3);
  EXPECT_EQ(Commands().back(), kSwitchOff);
}

TEST_P(NandRetryTest, WithoutRetriesADamagedFileEndsTheDump) {
  const NandRetryCase& c = GetParam();
  BadChecksum(faults(), 0, 1);
  sg_DumpOptions.retries = 0;
  c.prepare(context);
  EXPECT_EQ(c.run(context), (DownloadResult{RESULT_COMMAND_ERROR, 19}));
  EXPECT_FALSE(FileExists(c.pcFile));
  EXPECT_EQ(NandRequests(handset).size(), 1u);
  EXPECT_TRUE(Retries().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, NandRetryTest, ::testing::ValuesIn(kNandRetryCases),
                         [](const ::testing::TestParamInfo<NandRetryCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(BlockRetryTest, TheAllFilesDumpEndsAtADamagedFile) {
  TFSFileEntry files[1] = {};
  std::strcpy(files[0].Name, "/a");
  files[0].Size = 100;
  const TFSDescription saved = vg_TFSDescritpion;
  vg_TFSDescritpion.NbFiles = 1;
  vg_TFSDescritpion.MaxFiles = 1;
  vg_TFSDescritpion.Files = files;
  BadChecksum(faults(), 0, 1);
  const DownloadResult result = Dump_NAND_Flash_All_File(context);
  vg_TFSDescritpion = saved;
  EXPECT_EQ(result, (DownloadResult{RESULT_COMMAND_ERROR, 19}));
  EXPECT_EQ(NandRequests(handset), (std::vector<std::string>{"all /a"}));
  EXPECT_TRUE(Retries().empty());
  EXPECT_FALSE(FileExists("TFS_Files.txt"));
}

}  // namespace
