// dumper-cli -C DIR / --work-dir DIR works in DIR as if started there: the
// bootstrap and the description files are read there, the outputs and the
// resume record land there, a relative --output is taken from there. A
// folder it cannot work in is refused before anything is sent. The real
// programs over a pseudo-terminal against the simulator.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/flash_map.h"
#include "cli/event_stream.h"
#include "support/handset_sim.h"
#include "support/test_bytes.h"
#include "support/work_dir.h"
#include "tests/cli/cli_process.h"

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kBench = "bench";
constexpr const char* kSimLog = "sim-log.txt";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The test's own folder holds no dwl87.spm, flash.txt or tfs.cfg: only the
// work folder does, so a run that found them read them there.
class WorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(HandsetSimDefaultImage().empty());
    std::filesystem::create_directories(std::string(kBench));
    WriteFileBytes(Bench("dwl87.spm"), BytePattern(3000, 1));
    std::filesystem::create_directories("nand/user");
    WriteFileBytes("nand/user/sms.dat", BytePattern(12000, 7));
    sim_ = std::make_unique<HandsetSim>(Strings{"--no-pacing", "--nand-dir", "nand", "--log"}, kSimLog);
    ASSERT_FALSE(sim_->line().empty());
  }

  static std::string Bench(const std::string& name) { return std::string(kBench) + "/" + name; }
  std::string BenchPath() const { return dir_.path() + "/" + kBench; }

  int Run(const Strings& arguments) {
    Strings args{"--device", sim_->line()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    CliProcess cli(args);
    return cli.Wait();
  }

  ScopedWorkDir dir_;
  std::unique_ptr<HandsetSim> sim_;
};

TEST_F(WorkFolder, ADumpReadsTheBootstrapAndWritesItsOutputThere) {
  ASSERT_EQ(Run({"-C", kBench, "--json", "dump-nor", "--start", "126", "--end", "126"}), 0) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes(Bench("dump.txt")), HandsetSimImageSlice(SectorOffset(126), kLargeSectorBytes));
  EXPECT_FALSE(FileExists("dump.txt"));
  EXPECT_FALSE(FileExists(Bench("dump.txt.resume"))) << "a whole dump removes its resume record";
  const Json result = Json::parse(CliProcess::Out());
  EXPECT_EQ(result["file"], BenchPath() + "/dump.txt");
  EXPECT_TRUE(Has(CliProcess::Err(), "appended to " + BenchPath() + "/dump.txt: 65536 bytes in "))
      << CliProcess::Err();

  // The long form after the command, with a relative --output: the file and
  // its resume record are the work folder's.
  ASSERT_EQ(Run({"dump-nor", "--start", "127", "--end", "127", "--output", "part.bin", "--work-dir", kBench}), 0)
      << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes(Bench("part.bin")), HandsetSimImageSlice(SectorOffset(127), kSmallSectorBytes));
  EXPECT_FALSE(FileExists("part.bin"));

  // A NAND file lands there under its PC name.
  ASSERT_EQ(Run({"-C", kBench, "dump-nand-path", "/user/sms.dat"}), 0) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes(Bench("sms.dat")), ReadFileBytes("nand/user/sms.dat"));
  EXPECT_FALSE(FileExists("sms.dat"));

  // Without -C the same command is told that this folder lacks the bootstrap.
  EXPECT_EQ(Run({"dump-nor", "--start", "127", "--end", "127"}), 1);
  EXPECT_TRUE(Has(CliProcess::Err(), "There is no dwl87.spm in " + dir_.path() + ":")) << CliProcess::Err();
}

TEST_F(WorkFolder, TheDescriptionFilesAreReadThere) {
  const std::string examples = std::string(DUMPER_SOURCE_DIR) + "/examples/";
  std::filesystem::copy_file(examples + "flash.txt", Bench("flash.txt"));
  std::filesystem::copy_file(examples + "tfs.cfg", Bench("tfs.cfg"));
  for (const char* command : {"check-flash", "check-tfs"}) {
    SCOPED_TRACE(command);
    CliProcess there({"-C", kBench, command});
    EXPECT_EQ(there.Wait(), 0) << CliProcess::Err();
    EXPECT_FALSE(CliProcess::Out().empty());
    CliProcess here({command});
    EXPECT_EQ(here.Wait(), 1) << "this folder has no description files";
  }
}

TEST_F(WorkFolder, AFolderItCannotWorkInIsRefusedWithNothingSent) {
  WriteFileText("plain-file", "not a folder");
  struct Case {
    std::string dir;
    std::string words;
  };
  const Case cases[] = {
      {"missing", "The work folder missing does not exist (-C, --work-dir).\n"},
      {"plain-file", "The work folder plain-file is not a folder (-C, --work-dir).\n"},
      {"", "--work-dir: the value must not be empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(Run({"--json", "-C", c.dir, "dump-nor", "--start", "0", "--end", "0"}), 2);
    EXPECT_TRUE(Has(CliProcess::Err(), c.words)) << CliProcess::Err();
    EXPECT_EQ(Json::parse(CliProcess::Out())["error"], "usage");
  }
  sim_.reset();
  EXPECT_FALSE(Has(ReadFileText(kSimLog), "the PC opened the line"));
  EXPECT_FALSE(FileExists("dump.txt"));
}

}  // namespace
