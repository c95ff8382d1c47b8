// A bootstrap file that is there but cannot be one (a FIFO, a directory, an
// empty file) is refused before the port opens. POSIX only: the test makes
// a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/context.h"
#include "ops/run_operation.h"
#include "support/scripted_serial.h"
#include "support/listening.h"
#include "support/work_dir.h"

namespace {

class BootstrapRefusalTest : public ::testing::Test {
 protected:
  void TearDown() override { sg_DownloadContext = saved; }
  DownloadContext saved = sg_DownloadContext;
  ScopedWorkDir dir;
  ScriptedPort port;
};

// A bootstrap file that is no file, or an empty one, is refused before the
// port opens: a FIFO would hold the tool, an empty image would cost the
// whole boot for a generic failure.
TEST_F(BootstrapRefusalTest, ABootstrapThatIsNoFileOrEmptyIsRefusedBeforeThePortOpens) {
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
    Listening<EventLog> log;
    EXPECT_EQ(RunOperation(OperationKind::NorDump), (DownloadResult{RESULT_LIB_PC_ERROR, 3}));
    EXPECT_TRUE(port.events().empty()) << "the port was opened";
    EXPECT_EQ(log.all<OperationFinished>().size(), 1u);
  }
  std::filesystem::remove("dwl87.spm");
  EXPECT_EQ(BootstrapProblem(), "") << "a missing file is the boot's to report";
}

}  // namespace
