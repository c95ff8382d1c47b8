// The one-operation runner: what it checks before the boot, and that the
// port is closed on every path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "base/context.h"
#include "ops/run_operation.h"
#include "platform/fake/recording_ui.h"
#include "platform/fake/scripted_serial.h"
#include "support/listening.h"
#include "support/work_dir.h"

namespace {

class RunOperationTest : public ::testing::Test {
 protected:
  void TearDown() override { sg_DownloadContext = saved; }
  DownloadContext saved = sg_DownloadContext;
  ScopedWorkDir dir;
  ScriptedPort port;
  RecordingUi ui;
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

// A bootstrap file that is no file, or an empty one, is refused before the
// port opens: a FIFO would hold the tool, an empty image would cost the
// whole boot for a generic failure.
TEST_F(RunOperationTest, ABootstrapThatIsNoFileOrEmptyIsRefusedBeforeThePortOpens) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* words;
  };
  const Case cases[] = {
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("dwl87.spm", 0600), 0); }, "dwl87.spm is a FIFO"},
      {"a directory", [] { ASSERT_EQ(::mkdir("dwl87.spm", 0700), 0); }, "dwl87.spm is a directory"},
      {"an empty file", [] { WriteFileBytes("dwl87.spm", {}); }, "dwl87.spm is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("dwl87.spm");
    c.make();
    EXPECT_NE(BootstrapProblem().find(c.words), std::string::npos) << BootstrapProblem();
    EventLog log;
    InstallOperationObserver(&log);
    EXPECT_EQ(RunOperation(OperationKind::NorDump), (DownloadResult{RESULT_LIB_PC_ERROR, 3}));
    InstallOperationObserver(nullptr);
    EXPECT_TRUE(port.events().empty()) << "the port was opened";
    EXPECT_EQ(log.all<OperationFinished>().size(), 1u);
  }
  std::filesystem::remove("dwl87.spm");
  EXPECT_EQ(BootstrapProblem(), "") << "a missing file is the boot's to report";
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
