// Whole operations over a real pseudo-terminal: the boot, the sequence and
// the port's close, through the real serial layer, against the simulated
// handset running as its own process with pacing off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desc/tfs_description.h"
#include "base/context.h"
#include "ops/run_operation.h"
#include "ops/settings_check.h"
#include "platform/stop.h"
#include "support/full_disk.h"
#include "support/test_bytes.h"
#include "support/handset_sim.h"
#include "support/listening.h"
#include "support/work_dir.h"

namespace {

// Port number written into the context before every test; ScopedComPath is given this number
// together with the simulator's line.
constexpr int32_t kPort = 41;
// Bytes per transferred block. The dump checks count whole blocks of this size, and each small
// sector is one block.
constexpr size_t kBlock = 8192;
// Size of the patterned dwl87.spm that SetUp writes before every test.
constexpr size_t kBootstrapBytes = 3000;

using Bytes = std::vector<uint8_t>;

// Bytes of the simulated handset's default NOR image.
Bytes Slice(size_t offset, size_t bytes) { return HandsetSimImageSlice(offset, bytes); }

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slices below reach the image's last byte, at 0xFFC000 + 2 × kBlock = 16 MiB.
    ASSERT_EQ(HandsetSimDefaultImage().size(), 16u * 1024 * 1024);
    sg_DownloadContext.v_ComPort = kPort;
    WriteFileBytes("dwl87.spm", BytePattern(kBootstrapBytes, 1));
    std::filesystem::create_directory("handset");
  }
  void TearDown() override {
    // Restores the context copied at construction and clears any stop request, so no test leaves
    // its settings or a stop behind.
    sg_DownloadContext = saved_;
    ClearStopRequest();
  }

  // Starts the simulated handset with pacing off, its NAND files in "handset/".
  void StartHandset(std::vector<std::string> options = {}) {
    // The caller's options come first; the pacing and NAND-directory options are appended after
    // them.
    options.insert(options.end(), {"--no-pacing", "--nand-dir", dir.path() + "/handset"});
    sim = std::make_unique<HandsetSim>(options);
    // An empty line means the simulator gave no serial path, so the test stops here.
    ASSERT_FALSE(sim->line().empty()) << "handset-sim did not start";
    com.emplace(kPort, sim->line());
  }

  // Requires the NOR-dump settings to be accepted before running, so any failure comes from the
  // run itself.
  DownloadResult DumpSectors(int32_t start, int32_t end) {
    sg_DownloadContext.v_DumpStartSector = start;
    sg_DownloadContext.v_DumpEndSector = end;
    EXPECT_EQ(OperationProblem(OperationKind::NorDump, sg_DownloadContext), nullptr);
    return RunOperation(OperationKind::NorDump);
  }
  // Unlike DumpSectors, this runs without checking the settings first.
  DownloadResult EraseSectors(int32_t start, int32_t end) {
    sg_DownloadContext.v_EraseStartSector = start;
    sg_DownloadContext.v_EraseEndSector = end;
    return RunOperation(OperationKind::NorErase);
  }
  std::vector<std::string> PopupTexts() const {
    std::vector<std::string> texts;
    for (const PopupRaised& popup : heard.all<PopupRaised>()) texts.push_back(popup.text);
    return texts;
  }

  // Copied when the fixture is built, before SetUp writes the port into the context.
  DownloadContext saved_ = sg_DownloadContext;
  ScopedWorkDir dir;
  Listening<EventLog> heard;
  std::unique_ptr<HandsetSim> sim;
  std::optional<ScopedComPath> com;
};

const DownloadResult kOk{RESULT_OK, 0};

TEST_F(EndToEnd, NorDumpOfARangeEqualsTheImage) {
  StartHandset();
  // Large sectors into the small ones and on into the second half.
  ASSERT_EQ(DumpSectors(126, 136), kOk);
  // Sector 126 is 64 KiB at 0x7E0000, sectors 127 to 134 are 8 KiB each up to 0x800000, and 135
  // and 136 are 64 KiB again: 64 + 64 + 128 KiB = 0x40000 bytes.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0x7E0000, 0x40000));
}

TEST_F(EndToEnd, DumpingTwiceAppends) {
  StartHandset();
  ASSERT_EQ(DumpSectors(268, 269), kOk);
  ASSERT_EQ(DumpSectors(0, 0), kOk);
  // Sectors 268 and 269 are the two 8 KiB sectors at 0xFFC000, and sector 0 is eight blocks. The
  // second dump's bytes follow the first's in dump.txt.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(Slice(0xFFC000, 2 * kBlock), Slice(0, 8 * kBlock)));
}

TEST_F(EndToEnd, CorruptedChecksumOnTheThirdBlockKeepsTwoBlocks) {
  StartHandset({"--bad-checksum-block", "2"});
  const Bytes earlier = BytePattern(100, 9);
  WriteFileBytes("dump.txt", earlier);
  // Block 2, counted from 0, fails its checksum. The run ends with code 19, and dump.txt keeps its
  // earlier 100 bytes plus the two good blocks.
  EXPECT_EQ(DumpSectors(0, 0), (DownloadResult{RESULT_COMMAND_ERROR, 19}));
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(earlier, Slice(0, 2 * kBlock)));
}

TEST_F(EndToEnd, ErasedSectorsDumpAsFF) {
  StartHandset();
  ASSERT_EQ(EraseSectors(127, 128), kOk);
  EXPECT_TRUE(heard.all<PopupRaised>().empty());
  ASSERT_EQ(DumpSectors(126, 129), kOk);
  // Sector 126 unchanged, 127 and 128 wholly 0xFF, and 129 unchanged from 0x7F4000.
  const Bytes expected = Concat(Concat(Slice(0x7E0000, 0x10000), Bytes(2 * kBlock, 0xFF)),
                                Slice(0x7F4000, kBlock));
  EXPECT_EQ(ReadFileBytes("dump.txt"), expected);
}

TEST_F(EndToEnd, WholeFlashChoiceKeepsTheLastTwoSectors) {
  StartHandset();
  ASSERT_EQ(EraseSectors(0, 267), kOk);
  ASSERT_EQ(DumpSectors(266, 269), kOk);
  // Sectors 266 and 267 dump as 0xFF, while 268 and 269 still hold the image.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(Bytes(2 * kBlock, 0xFF), Slice(0xFFC000, 2 * kBlock)));
}

TEST_F(EndToEnd, EraseReportsTheFirstFailingSectorAndGoesOn) {
  StartHandset({"--erase-status", "128:F4", "--erase-status", "130:F3"});
  // Sectors 128 and 130 report failing statuses. The run returns 14 and raises one popup for each
  // failure.
  EXPECT_EQ(EraseSectors(127, 131), (DownloadResult{RESULT_COMMAND_ERROR, 14}));
  EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"flash clear error9", "flash clear error9"}));
  // The sectors after the failures were erased all the same.
  ASSERT_EQ(DumpSectors(131, 131), kOk);
  EXPECT_EQ(ReadFileBytes("dump.txt"), Bytes(kBlock, 0xFF));
}

TEST_F(EndToEnd, NandFileByNumber) {
  const Bytes melody = BytePattern(1000, 3);
  WriteFileBytes("handset/User_Melody01.txt", melody);
  StartHandset();
  ASSERT_EQ(RunOperation(OperationKind::NandFile), kOk);
  // The handset sends 32768 bytes whatever the file's size, filled up with 0xFF.
  Bytes expected = melody;
  expected.resize(32768, 0xFF);
  EXPECT_EQ(ReadFileBytes("User_Melody01.txt"), expected);
}

TEST_F(EndToEnd, NandFileByPath) {
  const Bytes sms = BytePattern(3000, 5);
  std::filesystem::create_directory("handset/user");
  WriteFileBytes("handset/user/sms.dat", sms);
  StartHandset();
  ASSERT_EQ(NandPathProblem("/user/sms.dat"), nullptr);
  // The path is first checked with NandPathProblem, then stored in the context that the operation
  // reads.
  StoreNandPath(sg_DownloadContext, "/user/sms.dat");
  ASSERT_EQ(RunOperation(OperationKind::NandPathFile), kOk);
  EXPECT_EQ(ReadFileBytes("sms.dat"), sms);
}

TEST_F(EndToEnd, NandAllDescribedFiles) {
  const Bytes imei = BytePattern(64, 7);
  const Bytes book = BytePattern(5000, 8);
  std::filesystem::create_directories("handset/sys");
  std::filesystem::create_directories("handset/user");
  WriteFileBytes("handset/sys/imei.dat", imei);
  WriteFileBytes("handset/user/phonebook.db", book);
  WriteFileText("tfs.cfg",
                "TFSVERSION : TFS 2.3\r\nNUM_DIR : 2\r\nMAXFILES : 4\r\nSET_DIR\r\n"
                "DIR_NAME : /sys\r\nDIR_NAME : /user\r\nEND_DIR\r\nSET_FILE\r\n"
                "FILE_NAME : /sys/imei.dat\r\nFILE_SIZE : 64\r\n"
                "FILE_NAME : /user/phonebook.db\r\nFILE_SIZE : 5000\r\n"
                "END_FILE\r\nEND_TFS\r\n");
  // The all-files operation sends the files that the description names, so the description has to
  // be loaded first.
  ASSERT_EQ(dwl10_200InitTFSDescription(), 1);
  StartHandset();
  ASSERT_EQ(RunOperation(OperationKind::NandAllFiles), kOk);
  // TFS_Files.txt holds each described file's bytes in description order, 64 then 5000, with
  // nothing between them.
  EXPECT_EQ(ReadFileBytes("TFS_Files.txt"), Concat(imei, book));
}

TEST_F(EndToEnd, RefusedNandFileIsReportedWithItsCode) {
  WriteFileBytes("handset/User_Melody01.txt", BytePattern(10, 1));
  StartHandset({"--nand-status", "07"});
  EXPECT_EQ(RunOperation(OperationKind::NandFile), (DownloadResult{RESULT_COMMAND_ERROR, 26}));
  // A refused file leaves no output file behind.
  EXPECT_FALSE(FileExists("User_Melody01.txt"));
}

TEST_F(EndToEnd, FormatSucceeds) {
  StartHandset();
  EXPECT_EQ(RunOperation(OperationKind::NandFormat), kOk);
  EXPECT_TRUE(heard.all<PopupRaised>().empty());
}

TEST_F(EndToEnd, RefusedFormatIsReportedInsteadOfSuccess) {
  StartHandset({"--bad-ack", "nand-erase"});
  EXPECT_EQ(RunOperation(OperationKind::NandFormat), (DownloadResult{RESULT_COMMAND_ERROR, 22}));
  ASSERT_FALSE(PopupTexts().empty());
  // The simulator's bad answer to the NAND erase step makes the format fail with 22, and the first
  // popup reports it.
  EXPECT_EQ(PopupTexts().front(), "Format error1");
}

// The simulator exits after the third block: the dump must end at once with
// a failure, the file holding only whole, correct blocks.
TEST_F(EndToEnd, LineDroppedMidDumpEndsTheRunWithAFailure) {
  StartHandset({"--drop-after-block", "2"});
  const DownloadResult result = DumpSectors(0, 1);
  EXPECT_EQ(result.kind, RESULT_COMMAND_ERROR) << "code " << result.code;
  const Bytes dumped = ReadFileBytes("dump.txt");
  // Only whole blocks are kept, no more than the three that were sent, and they match the image
  // from offset 0.
  EXPECT_EQ(dumped.size() % kBlock, 0u);
  EXPECT_LE(dumped.size(), 3 * kBlock);
  EXPECT_EQ(dumped, Slice(0, dumped.size()));
  // The simulator ended by itself within kExitLimit.
  EXPECT_TRUE(sim->WaitForExit(HandsetSim::kExitLimit));
}

// A disk that takes no more: the first block cannot be written whole, and
// nothing of it stays.
TEST_F(EndToEnd, DumpFileOnAFullDiskIsAPcError) {
  StartHandset();
  {
    // Files may grow only to kBlock / 2 = 4096 bytes, so the first 8192-byte block cannot be
    // written. The limit ends with the scope, before dump.txt is checked.
    const ScopedFileSizeLimit full(static_cast<long>(kBlock / 2));
    ASSERT_TRUE(full.active());
    EXPECT_EQ(DumpSectors(0, 0), (DownloadResult{RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED}));
  }
  EXPECT_FALSE(std::filesystem::exists("dump.txt"));
}

// A device in the output's place is never opened, nor a record made beside it.
TEST_F(EndToEnd, ADeviceAsTheOutputIsRefusedBeforeTheBoot) {
  // Stops the test at once if the link cannot be made, because the case depends on it.
  ASSERT_EQ(::symlink("/dev/full", "dump.txt"), 0);
  StartHandset();
  EXPECT_EQ(DumpSectors(0, 0), (DownloadResult{RESULT_OUTPUT_REFUSED, OUTPUT_NOT_A_FILE}));
  EXPECT_FALSE(std::filesystem::exists("dump.txt.resume"));
}

}  // namespace
