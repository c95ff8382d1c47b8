// The one-operation runner: what it checks before the boot, and that the
// port is closed on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "base/context.h"
#include "base/flash_map.h"
#include "ops/dump_options.h"
#include "ops/resume_record.h"
#include "ops/run_operation.h"
#include "platform/output_lock.h"
#include "support/scripted_serial.h"
#include "support/work_dir.h"

namespace {

class RunOperationTest : public ::testing::Test {
 protected:
  void TearDown() override { sg_DownloadContext = saved; }
  DownloadContext saved = sg_DownloadContext;
  ScopedWorkDir dir;
  ScriptedPort port;
};

TEST_F(RunOperationTest, MarksDumpsAsKind0AndErasesAsKind1) {
  const struct {
    OperationKind what;
    int32_t kind;
  } cases[] = {{OperationKind::NorDump, 0},      {OperationKind::NandFile, 0},
               {OperationKind::NandPathFile, 0}, {OperationKind::NandAllFiles, 0},
               {OperationKind::NorErase, 1},     {OperationKind::NandFormat, 1}};
  for (const auto& c : cases) {
    sg_DownloadContext.v_OperationKind = 1 - c.kind;
    // No "dwl87.spm" here: the boot ends before waking the handset.
    RunOperation(c.what);
    EXPECT_EQ(sg_DownloadContext.v_OperationKind, c.kind);
  }
}

TEST_F(RunOperationTest, FailedBootRunsNoSequenceAndClosesThePort) {
  const DownloadResult result = RunOperation(OperationKind::NorDump);
  EXPECT_EQ(result.kind, RESULT_LIB_PC_ERROR);
  EXPECT_TRUE(port.written().empty());
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.dtr());
}

TEST_F(RunOperationTest, PortThatCannotBeOpenedIsReportedByTheBoot) {
  port.failNextOpen(-1);
  EXPECT_EQ(RunOperation(OperationKind::NorErase).kind, RESULT_LIB_PC_ERROR);
  EXPECT_FALSE(port.isOpen());
}

// A resume is checked before the port opens: it must be for a NOR dump of
// its own range, with its output and record as it was readied and proven.
TEST_F(RunOperationTest, AResumeThatDoesNotFitTheRunIsRefusedBeforeTheBoot) {
  const std::vector<uint8_t> kept(2 * kBlockBytes, 0xFF);
  ResumeRecord record{0, 0, 0, 2, 0x89, 0x18};
  record.keptSha256 = Sha256Of(kept.data(), kept.size());
  struct Case {
    const char* name;
    OperationKind what;
    std::function<void()> change;
    DownloadResult want;
    bool boots;
  };
  const Case cases[] = {
      // Holding: the run goes on to the boot, which finds no "dwl87.spm" here.
      {"a resume that holds", OperationKind::NorDump, [] {}, {RESULT_LIB_PC_ERROR, 3}, true},
      {"another operation", OperationKind::NorErase, [] {}, {RESULT_REFUSED, 0}, false},
      {"another range", OperationKind::NorDump, [] { sg_DownloadContext.v_DumpEndSector = 1; },
       {RESULT_REFUSED, 0}, false},
      {"an output that grew", OperationKind::NorDump,
       [] { WriteFileBytes("dump.txt", std::vector<uint8_t>(3 * kBlockBytes, 0xFF)); },
       {RESULT_RECORD_UNTRUE, RECORD_CHANGED}, false},
      {"a record that changed", OperationKind::NorDump,
       [] { WriteResumeRecord("dump.txt", ResumeRecord{0, 0, 0, 1, 0x89, 0x18}); },
       {RESULT_RECORD_UNTRUE, RECORD_CHANGED}, false},
      {"a kept block that changed", OperationKind::NorDump,
       [] { WriteFileBytes("dump.txt", std::vector<uint8_t>(2 * kBlockBytes, 0xFE)); },
       {RESULT_RECORD_UNTRUE, RECORD_NOT_KEPT}, false},
      {"a record that is gone", OperationKind::NorDump, [] { std::filesystem::remove("dump.txt.resume"); },
       {RESULT_RECORD_UNTRUE, RECORD_GONE}, false},
  };
  // A start over cuts the output it holds and dumps afresh into the one the
  // dump appends to: they must be one file.
  sg_DumpOptions.output = "other.bin";
  WriteFileBytes("dump.txt", kept);
  ASSERT_TRUE(WriteResumeRecord("dump.txt", record));
  EXPECT_EQ(RunOperation(OperationKind::NorDump, {}, NorResume{"dump.txt", record, true, kept.size()}),
            (DownloadResult{RESULT_REFUSED, 0}));
  EXPECT_EQ(ReadFileBytes("dump.txt"), kept);
  sg_DumpOptions = DumpOptions{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sg_DownloadContext = saved;
    sg_DownloadContext.v_DumpStartSector = 0;
    sg_DownloadContext.v_DumpEndSector = 0;
    WriteFileBytes("dump.txt", kept);
    ASSERT_TRUE(WriteResumeRecord("dump.txt", record));
    c.change();
    const std::vector<uint8_t> before = ReadFileBytes("dump.txt");
    bool booted = false;
    OperationHooks hooks;
    hooks.beforeBoot = [&] { booted = true; };
    EXPECT_EQ(RunOperation(c.what, hooks, NorResume{"dump.txt", record, false, kept.size()}), c.want);
    EXPECT_EQ(booted, c.boots);
    EXPECT_TRUE(port.written().empty());
    if (!c.boots) {
      EXPECT_EQ(ReadFileBytes("dump.txt"), before);
    }
  }
}

// What the runner refuses once it looks at the outputs, before the port
// opens: nothing sent, nothing appended, nothing left behind.
TEST_F(RunOperationTest, OutputsThatCannotBeTheRunsAloneAreRefusedBeforeTheBoot) {
  struct Case {
    const char* name;
    OperationKind what;
    std::function<void(std::vector<OutputLock>&)> arrange;
    DownloadResult want;
  };
  const Case cases[] = {
      {"an output another run holds", OperationKind::NorDump,
       [](std::vector<OutputLock>& other) {
         other.emplace_back();
         ASSERT_EQ(other.back().Hold("dump.txt"), HoldStatus::Held);
       },
       {RESULT_OUTPUT_REFUSED, OUTPUT_HELD}},
      {"a NAND file another run holds", OperationKind::NandFile,
       [](std::vector<OutputLock>& other) {
         other.emplace_back();
         ASSERT_EQ(other.back().Hold("User_Melody01.txt"), HoldStatus::Held);
       },
       {RESULT_OUTPUT_REFUSED, OUTPUT_HELD}},
      {"a folder as the output", OperationKind::NorDump,
       [](std::vector<OutputLock>&) { std::filesystem::create_directory("dump.txt"); },
       {RESULT_OUTPUT_REFUSED, OUTPUT_NOT_A_FILE}},
      {"an interrupted dump waiting", OperationKind::NorDump,
       [](std::vector<OutputLock>&) {
         WriteFileBytes("dump.txt", std::vector<uint8_t>(kBlockBytes, 0xFF));
         WriteResumeRecord("dump.txt", ResumeRecord{0, 0, 0, 0, 0x89, 0x18});
       },
       {RESULT_DUMP_PENDING, 0}},
      {"a file-system description without files", OperationKind::NandAllFiles, [](std::vector<OutputLock>&) {},
       {RESULT_NOTHING_LISTED, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir each;
    sg_DownloadContext = saved;
    std::vector<OutputLock> other;
    c.arrange(other);
    const bool file = std::filesystem::is_regular_file("dump.txt");
    const std::vector<uint8_t> before = file ? ReadFileBytes("dump.txt") : std::vector<uint8_t>();
    bool booted = false;
    OperationHooks hooks;
    hooks.beforeBoot = [&] { booted = true; };
    EXPECT_EQ(RunOperation(c.what, hooks), c.want);
    EXPECT_FALSE(booted);
    EXPECT_TRUE(port.written().empty());
    if (file) {
      EXPECT_EQ(ReadFileBytes("dump.txt"), before);
    }
    other.clear();
    EXPECT_FALSE(std::filesystem::exists("User_Melody01.txt"));
    EXPECT_FALSE(std::filesystem::exists("TFS_Files.txt"));
  }
}

// An output the run creates is the run's from before the boot; when the run
// writes nothing into it (here the boot fails), it is gone afterwards.
TEST_F(RunOperationTest, AnOutputTheRunCreatedAndLeftEmptyIsRemoved) {
  bool heldDuringTheRun = false;
  OperationHooks hooks;
  hooks.beforeBoot = [&] {
    OutputLock second;
    heldDuringTheRun = std::filesystem::exists("dump.txt") && second.Hold("dump.txt") == HoldStatus::HeldElsewhere;
  };
  EXPECT_EQ(RunOperation(OperationKind::NorDump, hooks).kind, RESULT_LIB_PC_ERROR);
  EXPECT_TRUE(heldDuringTheRun);
  EXPECT_FALSE(std::filesystem::exists("dump.txt"));
}

TEST(OperationProblem, ChecksTheSettingsEachOperationUses) {
  DownloadContext context;
  context.v_DumpStartSector = 5;
  context.v_DumpEndSector = 4;
  EXPECT_NE(OperationProblem(OperationKind::NorDump, context), nullptr);
  EXPECT_EQ(OperationProblem(OperationKind::NorErase, context), nullptr);

  context.v_EraseEndSector = 270;
  EXPECT_NE(OperationProblem(OperationKind::NorErase, context), nullptr);
  EXPECT_EQ(OperationProblem(OperationKind::NandFile, context), nullptr);

  EXPECT_NE(OperationProblem(OperationKind::NandPathFile, context), nullptr);  // empty path
  std::strcpy(context.v_NandPath, "/user/sms.dat");
  EXPECT_EQ(OperationProblem(OperationKind::NandPathFile, context), nullptr);
}

}  // namespace
