// The one-operation runner: what it checks before the boot, and that the
// port is closed on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "base/context.h"
#include "base/flash_map.h"
#include "ops/resume_record.h"
#include "ops/run_operation.h"
#include "support/scripted_serial.h"
#include "support/work_dir.h"

namespace {

// RunOperation reads and writes the global sg_DownloadContext, so it is saved when the fixture is
// built and restored after each test; the work folder starts empty.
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
    // Starting from the opposite kind shows that RunOperation itself wrote the kind, even though
    // the boot then fails.
    sg_DownloadContext.v_OperationKind = 1 - c.kind;
    // No "dwl87.spm" here: the boot ends before waking the handset.
    RunOperation(c.what);
    EXPECT_EQ(sg_DownloadContext.v_OperationKind, c.kind);
  }
}

TEST_F(RunOperationTest, FailedBootRunsNoSequenceAndClosesThePort) {
  const DownloadResult result = RunOperation(OperationKind::NorDump);
  // With no "dwl87.spm" in the folder the boot fails, and the port must end closed with DTR low.
  EXPECT_EQ(result.kind, RESULT_LIB_PC_ERROR);
  EXPECT_TRUE(port.written().empty());
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.dtr());
}

TEST_F(RunOperationTest, PortThatCannotBeOpenedIsReportedByTheBoot) {
  // The open fails once, and the failure is still reported as the boot's error.
  port.failNextOpen(-1);
  EXPECT_EQ(RunOperation(OperationKind::NorErase).kind, RESULT_LIB_PC_ERROR);
  EXPECT_FALSE(port.isOpen());
}

// A resume is checked before the port opens: it must be for a NOR dump of
// its own range, with its output and record as it was readied.
TEST_F(RunOperationTest, AResumeThatDoesNotFitTheRunIsRefusedBeforeTheBoot) {
  // Sectors 0..0, no earlier bytes and 2 blocks, so an output of 2 * kBlockBytes is exactly what
  // the record keeps.
  const ResumeRecord record{0, 0, 0, 2, 0x89, 0x18};
  struct Case {
    const char* name;
    OperationKind what;
    std::function<void()> change;
    DownloadResult want;
  };
  const Case cases[] = {
      // Holding: the run goes on to the boot, which finds no "dwl87.spm" here.
      {"a resume that holds", OperationKind::NorDump, [] {}, {RESULT_LIB_PC_ERROR, 3}},
      {"another operation", OperationKind::NorErase, [] {}, {RESULT_REFUSED, 0}},
      {"another range", OperationKind::NorDump, [] { sg_DownloadContext.v_DumpEndSector = 1; },
       {RESULT_REFUSED, 0}},
      {"an output that grew", OperationKind::NorDump,
       [] { WriteFileBytes("dump.txt", std::vector<uint8_t>(3 * kBlockBytes, 0xFF)); },
       {RESULT_REFUSED, 0}},
      {"a record that changed", OperationKind::NorDump,
       [] { WriteResumeRecord("dump.txt", ResumeRecord{0, 0, 0, 1, 0x89, 0x18}); },
       {RESULT_REFUSED, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sg_DownloadContext = saved;
    sg_DownloadContext.v_DumpStartSector = 0;
    sg_DownloadContext.v_DumpEndSector = 0;
    WriteFileBytes("dump.txt", std::vector<uint8_t>(2 * kBlockBytes, 0xFF));
    ASSERT_TRUE(WriteResumeRecord("dump.txt", record));
    c.change();
    bool booted = false;
    OperationHooks hooks;
    // beforeBoot shows whether the checks were passed: a refused case must never reach the boot,
    // and no case writes anything to the port.
    hooks.beforeBoot = [&] { booted = true; };
    EXPECT_EQ(RunOperation(c.what, hooks, NorResume{"dump.txt", record}), c.want);
    EXPECT_EQ(booted, c.want.kind != RESULT_REFUSED);
    EXPECT_TRUE(port.written().empty());
  }
}

TEST(OperationProblem, ChecksTheSettingsEachOperationUses) {
  DownloadContext context;
  context.v_DumpStartSector = 5;
  context.v_DumpEndSector = 4;
  // The reversed dump range 5..4 matters only to the NOR dump.
  EXPECT_NE(OperationProblem(OperationKind::NorDump, context), nullptr);
  EXPECT_EQ(OperationProblem(OperationKind::NorErase, context), nullptr);

  // Sector 270 is past the end of the map, which only the NOR erase checks.
  context.v_EraseEndSector = 270;
  EXPECT_NE(OperationProblem(OperationKind::NorErase, context), nullptr);
  EXPECT_EQ(OperationProblem(OperationKind::NandFile, context), nullptr);

  // A file by path needs a non-empty v_NandPath.
  EXPECT_NE(OperationProblem(OperationKind::NandPathFile, context), nullptr);  // empty path
  std::strcpy(context.v_NandPath, "/user/sms.dat");
  EXPECT_EQ(OperationProblem(OperationKind::NandPathFile, context), nullptr);
}

}  // namespace
