// The one-operation runner: what it checks before the boot, and that the
// port is closed on every path.
#include <gtest/gtest.h>

#include <cstring>

#include "base/context.h"
#include "ops/run_operation.h"
#include "platform/fake/scripted_serial.h"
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
