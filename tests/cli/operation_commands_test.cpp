// The operation commands of dumper-cli as a technician runs them: the real
// program over a pseudo-terminal against the simulated handset (pacing off
// unless a test needs an operation slow enough to interrupt).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cmd/nand_file_table.h"
#include "base/flash_map.h"
#include "cli/event_stream.h"
#include "support/test_bytes.h"
#include "support/handset_sim.h"
#include "support/work_dir.h"
#include "tests/cli/cli_process.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// The kind, code and message of a successful run, in the key order ResultPart rebuilds.
constexpr const char* kOkJson = "{\"kind\": 0, \"code\": 0, \"message\": \"\"}";
// What a Ctrl-C stop prints on stderr and puts in the --json message.
constexpr const char* kStoppedText =
    "Stopped at the operator's request: the port is closed and what was written is kept.";
// How long a stopped run gets to end before Wait returns -1 and kills the process.
constexpr std::chrono::milliseconds kStopLimit{10000};

// Bytes of the simulated handset's default NOR image.
Bytes Slice(size_t offset, size_t bytes) { return HandsetSimImageSlice(offset, bytes); }

// Returns -1 while the file does not exist yet, so the polling loops below keep waiting.
long FileSize(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// A fresh directory with a bootstrap and a NAND folder for the simulator.
class CliCommands : public ::testing::Test {
 protected:
  // Each test gets a 3000-byte bootstrap named dwl87.spm and a nand folder with one top-level file
  // and one under user/, for the simulator to serve.
  void SetUp() override {
    ASSERT_FALSE(HandsetSimDefaultImage().empty());
    WriteFileBytes("dwl87.spm", BytePattern(3000, 1));
    std::filesystem::create_directories("nand/user");
    WriteFileBytes("nand/User_Melody01.txt", BytePattern(32768, 5));
    WriteFileBytes("nand/user/sms.dat", BytePattern(5000, 9));
  }

  // Pacing is off unless a test needs a run slow enough to interrupt; the simulator's NAND is
  // always the folder made in SetUp.
  void StartSim(Strings options, bool paced = false) {
    if (!paced) options.push_back("--no-pacing");
    options.push_back("--nand-dir");
    options.push_back("nand");
    sim_ = std::make_unique<HandsetSim>(options);
    // An empty line name means the simulator did not start.
    ASSERT_FALSE(sim_->line().empty());
  }

  // Runs dumper-cli on the simulator's line; returns its exit status.
  int Run(const Strings& arguments) {
    // --device comes first, ahead of the test's own arguments, since it is a global option.
    Strings args{"--device", sim_->line()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    CliProcess cli(args);
    return cli.Wait();
  }

  ScopedWorkDir dir_;
  std::unique_ptr<HandsetSim> sim_;
};

// One row of the table below: the simulator's fault options, the tool's arguments, and the status,
// JSON, stderr and file the run must give.
struct OperationCase {
  const char* what;
  Strings simOptions;
  Strings arguments;
  int exitCode;
  std::string out;   // kind, code and message of the --json object, or "" when there is none
  std::string err;   // all of stderr under --quiet: the errors and their plain words
  const char* file;  // a file the run must leave, or nullptr
  Bytes contents;
};

// The --json object's first three keys, as the tool always printed them.
std::string ResultPart(const std::string& out) {
  // A run without --json prints nothing on stdout, which maps to the empty expectation.
  if (out.empty()) return "";
  const Json object = Json::parse(out);
  // Only kind, code and message are rebuilt, so any other keys of the object are left out of the
  // comparison.
  return OneLineJson({{"kind", object["kind"]}, {"code", object["code"]}, {"message", object["message"]}});
}

std::vector<OperationCase> OperationCases() {
  // Sector 126 is 65536 bytes at 0x7E0000, and 127 and 128 are 8192 each. The bad checksum on
  // block 2 is at 2*8192 = 0x4000; it is retried to try 3 of 3, and the 16384 bytes before it are
  // kept. A missing tfs.cfg is refused before anything is sent. The two file dumps name their
  // output after the file.
  return {
      {"a NOR range across the first small sectors", {},
       {"--json", "dump-nor", "--start", "126", "--end", "128"}, 0, kOkJson, "", "dump.txt",
       Slice(0x7E0000, 65536 + 2 * 8192)},
      {"a checksum failure on the third block keeps the two before it", {"--bad-checksum-block", "2"},
       {"--json", "dump-nor", "--start", "0", "--end", "0"}, 1,
       "{\"kind\": 8, \"code\": 19, \"message\": \"COMMAND : Checksum error during the read command \"}",
       "block at 0x02004000: checksum error, reading it again (try 2 of 3)\n"
       "block at 0x02004000: checksum error, reading it again (try 3 of 3)\n"
       "COMMAND : Checksum error during the read command \n"
       "The block at flash offset 0x004000 (address 0x02004000, sector 0) failed its checksum; the 16384 bytes "
       "before it are kept in dump.txt. Check the cable, then continue the dump: it resumes at this block.\n",
       "dump.txt", Slice(0, 2 * 8192)},
      {"a failed sector erase raises its run's pop-up and the erase goes on", {"--erase-status", "0:F5"},
       {"--json", "erase-nor", "--start", "0", "--end", "127"}, 1,
       "{\"kind\": 8, \"code\": 15, \"message\": \"COMMAND : Erase processing failed DQ6 bis\"}",
       "ERROR: flash clear error1\nCOMMAND : Erase processing failed DQ6 bis\n"
       "Sector 0 (flash offset 0x000000, address 0x02000000) did not erase.\n",
       nullptr, {}},
      {"a refused NAND format", {"--bad-ack", "nand-erase"}, {"--json", "format-nand"}, 1,
       "{\"kind\": 8, \"code\": 22, \"message\": \"COMMAND : Bad NAND Format command err\"}",
       "ERROR: Format error1\nCOMMAND : Bad NAND Format command err\n", nullptr, {}},
      {"the all-files dump without tfs.cfg has nothing to dump and sends nothing", {}, {"--json", "dump-nand-all"},
       1, "{\"kind\": 101, \"code\": 2, \"message\": \"TFS DESCRIPTION : The file tfs.cfg not found\"}",
       "TFS DESCRIPTION : The file tfs.cfg not found\nThere is no tfs.cfg at @/tfs.cfg: put the description "
       "file there, or start the tool in the folder that holds it.\n",
       nullptr, {}},
      {"a NAND path the handset does not hold", {}, {"--json", "dump-nand-path", "/user/none.dat"}, 1,
       "{\"kind\": 8, \"code\": 33, \"message\": \"Not founded file name\"}",
       "Not founded file name\nThe handset holds no file /user/none.dat: check the name or path.\n", nullptr, {}},
      {"a file of the NAND table by its name", {}, {"dump-nand-file", "--name", "User_Melody01.txt"}, 0,
       "", "", "User_Melody01.txt", BytePattern(32768, 5)},
      {"a NAND file by its handset path; --json may follow the command", {},
       {"dump-nand-path", "/user/sms.dat", "--json"}, 0, kOkJson, "", "sms.dat", BytePattern(5000, 9)},
  };
}

// One fresh simulator and one run per row, all in the same work directory.
TEST_F(CliCommands, OperationsEndWithTheirStatusMessageAndFiles) {
  for (const OperationCase& c : OperationCases()) {
    SCOPED_TRACE(c.what);
    // Dumps append to dump.txt, so earlier rows' outputs are removed and each row's file check
    // sees only its own run.
    for (const char* leftover : {"dump.txt", "sms.dat", "User_Melody01.txt"}) std::filesystem::remove(leftover);
    // A new simulator per row keeps one row's fault options from reaching the next.
    StartSim(c.simOptions);
    // --quiet drops the progress text, so stderr holds only the errors and their explanations
    // compared below.
    Strings arguments{"--quiet"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(Run(arguments), c.exitCode);
    EXPECT_EQ(ResultPart(CliProcess::Out()), c.out);
    std::string err = c.err;
    // The tool prints absolute paths, so the '@' becomes the work directory.
    if (const size_t at = err.find('@'); at != std::string::npos) err.replace(at, 1, dir_.path());
    EXPECT_EQ(CliProcess::Err(), err);
    // Rows without a file skip the check of what was left on disk.
    if (c.file != nullptr) {
      EXPECT_EQ(ReadFileBytes(c.file), c.contents);
    }
  }
}

TEST_F(CliCommands, EraseAllLeavesTheLastTwoSmallSectors) {
  StartSim({});
  ASSERT_EQ(Run({"erase-nor", "--all"}), 0);
  ASSERT_EQ(Run({"dump-nor", "--start", "267", "--end", "268"}), 0);
  // After --all, sector 267 reads back as 8192 bytes of 0xFF while 268 still holds the image. The
  // erase ends at 267, as the range in the erase question does.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(Bytes(8192, 0xFF), Slice(SectorOffset(268), 8192)));
}

TEST_F(CliCommands, ASectorRangeIsErasedAndADumpAppends) {
  StartSim({});
  ASSERT_EQ(Run({"erase-nor", "--start", "127", "--end", "127"}), 0);
  ASSERT_EQ(Run({"dump-nor", "--start", "127", "--end", "127"}), 0);
  ASSERT_EQ(Run({"dump-nor", "--start", "128", "--end", "128"}), 0);
  // The second dump appends, so dump.txt holds the erased sector 127 followed by the untouched
  // 128.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(Bytes(8192, 0xFF), Slice(SectorOffset(128), 8192)));
}

TEST_F(CliCommands, ThePortIsFoundByItsComNameOrGivenAsADevice) {
  StartSim({});
  {
    // With no --port or --device the port is COM4, found through DUMPER_COM4 as the simulator's
    // line.
    CliProcess cli({"dump-nor", "--start", "262", "--end", "262"}, {"DUMPER_COM4=" + sim_->line()});
    EXPECT_EQ(cli.Wait(), 0) << CliProcess::Err();
  }
  {
    // No DUMPER_COM9 is set, yet the run succeeds: --device takes precedence over --port.
    CliProcess cli({"--port", "9", "--device", sim_->line(), "dump-nor", "--start", "263", "--end", "263"});
    EXPECT_EQ(cli.Wait(), 0) << CliProcess::Err();
  }
  // The two one-sector dumps appended in order: sectors 262 and 263, 2*8192 bytes.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(SectorOffset(262), 2 * 8192));
  {
    // No variable and no device: COM200 is /dev/ttyS199, which is not there.
    CliProcess cli({"--port", "200", "dump-nor"});
    // Status 1 means the argument was accepted and the device then failed to open, unlike the 2 of
    // a refused argument.
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_NE(CliProcess::Err().find("There is no device /dev/ttyS199: "), std::string::npos)
        << CliProcess::Err();
  }
}

TEST_F(CliCommands, PortsListsTheComNamesItKnows) {
  StartSim({});
  CliProcess cli({"ports"}, {"DUMPER_COM7=" + sim_->line()});
  EXPECT_EQ(cli.Wait(), 0);
  // The listing pads COM7 to nine characters before the device path.
  EXPECT_NE(CliProcess::Out().find("COM7     " + sim_->line() + "\n"), std::string::npos) << CliProcess::Out();
}

TEST_F(CliCommands, CtrlCStopsAtABlockBoundaryAndKeepsTheBlocks) {
  // Paced, so the dump runs long enough to be interrupted midway.
  StartSim({}, true);
  CliProcess cli({"--device", sim_->line(), "--json", "dump-nor"});
  ASSERT_TRUE(cli.started());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits up to 60 s for the first whole block on disk, so the signal arrives during the dump and
  // not during the boot.
  while (FileSize("dump.txt") < 8192 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(FileSize("dump.txt"), 8192);
  cli.Signal(SIGINT);
  // 130 is 128 plus SIGINT's number 2, the usual status for a stop by that signal.
  EXPECT_EQ(cli.Wait(kStopLimit), 130);
  EXPECT_EQ(ResultPart(CliProcess::Out()),
            std::string("{\"kind\": 100, \"code\": 0, \"message\": \"") + kStoppedText + "\"}");
  const Bytes dump = ReadFileBytes("dump.txt");
  // The summary tells what was kept, and the file holds just that.
  EXPECT_NE(CliProcess::Err().find(std::string(kStoppedText) + "\ndump-nor: stopped; " + std::to_string(dump.size()) +
                                   " bytes were kept in " + dir_.path() + "/dump.txt ("),
            std::string::npos)
      << CliProcess::Err();
  // Whole blocks only, fewer than the full flash, and byte for byte the image from its start.
  EXPECT_EQ(dump.size() % 8192, 0u);
  EXPECT_LT(dump.size(), static_cast<size_t>(kFlashBytes));
  EXPECT_EQ(dump, Slice(0, dump.size()));
}

TEST_F(CliCommands, CtrlCDuringTheBootEndsTheWaitAtOnce) {
  // A line on which no handset ever answers: the tool waits 25 s for the
  // boot ROM unless Ctrl-C ends the wait.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  // The master side of a pseudo-terminal with no simulator behind it.
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // The slave side's name, given to the tool as its device.
  const std::string slave = ::ptsname(master);
  // In packet mode the master side learns of the tool's flushes of the
  // line, which come once the port is open and configured.
  int packetMode = 1;
  ASSERT_EQ(::ioctl(master, TIOCPKT, &packetMode), 0);
  // --quiet, so stderr holds nothing but the stop text.
  CliProcess cli({"--quiet", "--device", slave, "dump-nor"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool opened = false;
  while (!opened && std::chrono::steady_clock::now() < deadline) {
    uint8_t packet[64];
    // Before the tool opens its side, the master reads nothing but errors.
    const ssize_t n = ::read(master, packet, sizeof packet);
    // In packet mode a first byte other than TIOCPKT_DATA is a control notice such as the tool's
    // flush, taken as the sign the port is set up. Otherwise the loop polls every 2 ms for up to
    // 10 s.
    opened = n > 0 && packet[0] != TIOCPKT_DATA;
    if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(opened);
  // The signal arrives while the tool waits for the boot ROM, well inside its 25-second wait.
  cli.Signal(SIGINT);
  EXPECT_EQ(cli.Wait(kStopLimit), 130);
  // The whole of stderr is the stop text: a stop during the boot prints no summary line.
  EXPECT_EQ(CliProcess::Err(), std::string(kStoppedText) + "\n");
  ::close(master);
}

TEST_F(CliCommands, AProgressBarOnATerminalUnlessQuiet) {
  StartSim({});
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // The slave end opened here becomes the tool's stderr, a terminal, so the tool draws its
  // progress bar; the test reads the bar from the master.
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  // Reads what the master holds now. The master is non-blocking, so the loop ends when read finds
  // nothing pending.
  auto screen = [&] {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(master, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    return text;
  };
  {
    // The third argument is stderrFd, which sends stderr to the terminal instead of the file.
    CliProcess cli({"--device", sim_->line(), "dump-nor", "--start", "0", "--end", "0"}, {}, terminal);
    EXPECT_EQ(cli.Wait(), 0);
  }
  // Sector 0 is 64 KiB and is read whole, so the last bar shows 100%.
  EXPECT_NE(screen().find("100%  64 KiB of 64 KiB"), std::string::npos);
  {
    CliProcess cli({"--device", sim_->line(), "--quiet", "dump-nor", "--start", "0", "--end", "0"}, {},
                   terminal);
    EXPECT_EQ(cli.Wait(), 0);
  }
  // With --quiet the terminal receives nothing.
  EXPECT_EQ(screen(), "");
  ::close(terminal);
  ::close(master);
}

struct RefusedCase {
  Strings arguments;
  std::string err;  // a part of stderr
};

// The device does not exist, so a run that got as far as booting would end with 1. Status 2 shows
// the refusal came first.
TEST(CliArguments, RefusedArgumentsEndWithStatus2BeforeAnyBoot) {
  ScopedWorkDir dir;
  WriteFileBytes("dwl87.spm", BytePattern(100, 1));
  // The name at the first index past the selectable ones, 253 by the expected texts, must be
  // refused by --name just as --index refuses it.
  const std::string unselectable = DUMPFileNumber[kNandSelectableFiles];
  // A text ending in a newline is the whole message; a bare option name only checks that the
  // option is mentioned. Sectors run 0..269, selectors 0..252, and a handset path may have at most
  // 42 characters and must end in a name usable as a PC file.
  const RefusedCase cases[] = {
      {{"dump-nor", "--start", "270"}, "The start sector must lie between 0 and 269.\n"},
      {{"dump-nor", "--end", "-1"}, "The end sector must lie between 0 and 269.\n"},
      {{"dump-nor", "--start", "5", "--end", "3"}, "The start sector must not come after the end sector.\n"},
      {{"dump-nor", "--start", "x"}, "--start"},
      {{"erase-nor", "--start", "0", "--end", "300"}, "The end sector must lie between 0 and 269.\n"},
      {{"erase-nor", "--start", "3"}, "A sector range needs both --start and --end.\n"},
      {{"erase-nor"}, "Give either --start and --end, or --all.\n"},
      {{"erase-nor", "--all", "--start", "1"}, "excludes"},
      {{"dump-nand-file", "--index", "253"},
       "NAND file index 253 has no selector of its own: choose 0 to 252.\n"},
      {{"dump-nand-file", "--index", "-1"}, "NAND file index -1 has no selector"},
      {{"dump-nand-file", "--name", unselectable}, "NAND file index 253 has no selector"},
      {{"dump-nand-file", "--name", "nosuch.txt"}, "No file named nosuch.txt in the NAND file table.\n"},
      {{"dump-nand-file", "--index", "1", "--name", "menu11.txt"}, "excludes"},
      {{"dump-nand-path", "/user/"}, "The NAND path must end with a file name.\n"},
      {{"dump-nand-path", "/" + std::string(42, 'a')}, "The NAND path is longer than 42 characters.\n"},
      {{"dump-nand-path"}, "HANDSET_PATH"},
      {{"--speed", "9", "dump-nor"}, "--speed"},
      {{"--port", "0", "dump-nor"}, "--port"},
      {{"no-such-command"}, "Unknown command no-such-command: did you mean "},
      {{"dump-nr"}, "Unknown command dump-nr: did you mean dump-nor?"},
      {{"dump-nand-path", "/user/.."}, "The NAND path must end with a name that can be a PC file"},
      {{"dump-nand-path", "/user/a:b"}, "The NAND path must end with a name that can be a PC file"},
      {{"dump-nand-path", "/user/CON"}, "The NAND path must end with a name that can be a PC file"},
      {{"dump-nand-path", "/user/a\tb"}, "The NAND path must end with a name that can be a PC file"},
      {{"dump-nand-file", "--name", ""}, "--name"},
      {{"--device", "", "dump-nor"}, "--device"},
      {{}, "subcommand"},
  };
  for (const RefusedCase& c : cases) {
    std::string joined;
    // The joined arguments label the failing row.
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    // A device that does not exist: a boot would end with status 1.
    Strings args{"--device", "/nonexistent/tty"};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    CliProcess cli(args);
    EXPECT_EQ(cli.Wait(), 2);
    EXPECT_NE(CliProcess::Err().find(c.err), std::string::npos) << CliProcess::Err();
    // Nothing on stdout and no dump.txt: a refused command leaves no output.
    EXPECT_EQ(CliProcess::Out(), "");
    EXPECT_FALSE(FileExists("dump.txt"));
  }
}

TEST(CliArguments, EveryCommandHasItsHelp) {
  ScopedWorkDir dir;
  // Every command the tool offers; each must appear in the general help and have its own usage
  // text.
  const char* commands[] = {"dump-nor",  "dump-nand-file", "dump-nand-path", "dump-nand-all", "erase-nor",
                            "format-nand", "check-flash",  "check-tfs",      "ports"};
  {
    CliProcess cli({"--help"});
    EXPECT_EQ(cli.Wait(), 0);
    for (const char* command : commands) EXPECT_NE(CliProcess::Out().find(command), std::string::npos) << command;
  }
  for (const char* command : commands) {
    // --help after a command prints that command's usage with status 0, with no device given.
    CliProcess cli({command, "--help"});
    EXPECT_EQ(cli.Wait(), 0) << command;
    EXPECT_NE(CliProcess::Out().find(std::string("Usage: dumper-cli ") + command), std::string::npos)
        << CliProcess::Out();
  }
}

}  // namespace
