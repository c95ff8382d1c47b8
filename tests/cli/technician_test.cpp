// What a technician and a station script see of dumper-cli: the plain words
// after an error, the summary, the event stream, the port list, the COM name
// and the question before an erase. The real program against the simulated
// handset over a pseudo-terminal.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/flash_map.h"
#include "cli/event_stream.h"
#include "support/handset_sim.h"
#include "support/test_bytes.h"
#include "support/work_dir.h"
#include "tests/cli/cli_process.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// Every line of the text must hold one complete JSON document, which is how the --events stream on
// stdout is read back here; a line that is not JSON stops the parse.
std::vector<Json> JsonLines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Technician : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests compare dumps with slices of this default image, so they would mean nothing
    // without it.
    ASSERT_FALSE(HandsetSimDefaultImage().empty());
    // The tool looks for the bootstrap in its current folder, which here is the scoped work
    // folder.
    WriteFileBytes("dwl87.spm", BytePattern(3000, 1));
    std::filesystem::create_directories("nand");
    sim_ = std::make_unique<HandsetSim>(Strings{"--no-pacing", "--nand-dir", "nand"});
    // An empty line name means the simulator did not come up, so there is no device for the tool
    // to open.
    ASSERT_FALSE(sim_->line().empty());
  }

  // Every run is pointed at the simulator with --device before the test's own arguments.
  // CliProcess::Out() and CliProcess::Err() are read after Wait(), and each new run replaces what
  // they return.
  int Run(const Strings& arguments, int stdinFd = -1) {
    Strings args{"--device", sim_->line()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    CliProcess cli(args, {}, -1, stdinFd);
    return cli.Wait();
  }

  // This is declared before sim_, so the simulator is destroyed first and the folder it writes
  // into outlasts it.
  ScopedWorkDir dir_;
  std::unique_ptr<HandsetSim> sim_;
};

TEST_F(Technician, TheEventStreamFollowsADumpAndEndsWithTheJsonResult) {
  // The second block's checksum is wrong at its first read in each run.
  sim_ = std::make_unique<HandsetSim>(Strings{"--no-pacing", "--nand-dir", "nand", "--bad-checksum-block", "1:1"});
  // Assigning sim_ destroys the fixture's plain simulator before this one is checked.
  ASSERT_FALSE(sim_->line().empty());
  // Sector 126 is a large sector and sector 127 a small one, so the dump spans kLargeSectorBytes +
  // kSmallSectorBytes.
  ASSERT_EQ(Run({"--events", "dump-nor", "--start", "126", "--end", "127"}), 0) << CliProcess::Err();
  const std::vector<Json> events = JsonLines(CliProcess::Out());
  // The smallest stream this test accepts holds waiting, booted, link, one block and the result.
  ASSERT_GE(events.size(), 5u) << CliProcess::Out();
  EXPECT_EQ(events.front()["event"], "waiting");
  std::vector<std::string> kinds;
  for (const Json& e : events) kinds.push_back(e["event"]);
  // at() gives the index of a kind's first event, or kinds.size() when the kind never came, so a
  // missing kind fails at least one of the orderings below.
  const auto at = [&](const char* kind) { return std::find(kinds.begin(), kinds.end(), kind) - kinds.begin(); };
  EXPECT_LT(at("waiting"), at("booted"));
  EXPECT_LT(at("booted"), at("link"));
  EXPECT_LT(at("link"), at("block"));
  // The flash id reported at boot is a five-character string.
  EXPECT_EQ(events[static_cast<size_t>(at("booted"))]["flash_id"].get<std::string>().size(), 5u);

  // Blocks in address order, each adding its bytes, up to the range's total.
  const uint64_t total = kLargeSectorBytes + kSmallSectorBytes;
  uint64_t done = 0;
  // Each block must start where the previous one ended, so offset begins at sector 126 and grows
  // by each block's byte count.
  uint32_t offset = SectorOffset(126);
  int retries = 0;
  for (const Json& e : events) {
    if (e["event"] == "retry") {
      ++retries;
      // The simulator spoils the second block, at sector 126's offset plus kBlockBytes. Code 19 is
      // the checksum error, and this retry is try 2 of 3.
      EXPECT_EQ(OneLineJson(e), "{\"event\": \"retry\", \"unit\": \"block\", \"offset\": " +
                                    std::to_string(SectorOffset(126) + kBlockBytes) +
                                    ", \"code\": 19, \"attempt\": 2, \"tries\": 3}");
      // At the retry only the first block has been counted, so the repeated read comes before the
      // second block's event.
      EXPECT_EQ(done, kBlockBytes) << "the retry comes before the block it reads again";
    }
    if (e["event"] != "block") continue;
    EXPECT_EQ(e["offset"], offset);
    done += e["bytes"].get<uint64_t>();
    offset += e["bytes"].get<uint32_t>();
    EXPECT_EQ(e["done"], done);
    EXPECT_EQ(e["total"], total);
  }
  EXPECT_EQ(done, total);
  EXPECT_EQ(retries, 1);
  // The stream closes with the result event, which here has kind 0 and counts the same bytes and
  // retries that the loop saw.
  const Json& result = events.back();
  EXPECT_EQ(result["event"], "result");
  EXPECT_EQ(result["kind"], 0);
  EXPECT_EQ(result["bytes"], total);
  EXPECT_EQ(result["retries"], retries);

  // --json prints the same result, less its "event" key.
  ASSERT_EQ(Run({"--events", "--json", "dump-nor", "--start", "126", "--end", "127"}), 0);
  const std::vector<Json> both = JsonLines(CliProcess::Out());
  ASSERT_GE(both.size(), 2u);
  // "seconds" is dropped from both objects before the comparison, so only the other keys must
  // agree.
  Json streamed = both[both.size() - 2];
  const Json& object = both.back();
  EXPECT_EQ(streamed["event"], "result");
  streamed.erase("event");
  streamed.erase("seconds");
  Json printed = object;
  printed.erase("seconds");
  EXPECT_EQ(streamed, printed);
}

TEST_F(Technician, TheSummaryTellsWhatTheFileHolds) {
  // Sectors 126..128 span 0x7E0000..0x7F3FFF, which is 65536 + 8192 + 8192 = 81920 bytes. The file
  // did not exist before, so its size is this run's byte count.
  ASSERT_EQ(Run({"--json", "dump-nor", "--start", "126", "--end", "128"}), 0);
  const long size = static_cast<long>(std::filesystem::file_size("dump.txt"));
  const Json object = Json::parse(CliProcess::Out());
  EXPECT_EQ(object["operation"], "dump-nor");
  EXPECT_EQ(object["file"], dir_.path() + "/dump.txt");
  EXPECT_EQ(object["bytes"], size);
  EXPECT_EQ(object["range"]["start"], 126);
  EXPECT_EQ(object["range"]["end"], 128);
  EXPECT_EQ(object["range"]["offset"], 0x7E0000);
  EXPECT_EQ(object["range"]["bytes"], size);
  EXPECT_EQ(object["retries"], 0);
  // Without a terminal the prompt and the summary are plain lines.
  const std::string err = CliProcess::Err();
  EXPECT_TRUE(Has(err, "Waiting for the handset: connect it switched off, then switch it on.\n")) << err;
  // The flash offset 0x7E0000 appears as address 0x027E0000; the other address ranges in these
  // tests follow the same pattern.
  EXPECT_TRUE(Has(err, "dump-nor: sectors 126..128 (flash 0x7E0000..0x7F3FFF, address 0x027E0000..0x027F3FFF) "
                       "appended to " + dir_.path() + "/dump.txt: " + std::to_string(size) + " bytes in "))
      << err;
  // A second dump appends: the summary counts this run's bytes only.
  ASSERT_EQ(Run({"dump-nor", "--start", "127", "--end", "127"}), 0);
  // Sector 127 alone is one small sector of 8192 bytes. The summary reports those bytes and not
  // the file's new total.
  EXPECT_TRUE(Has(CliProcess::Err(), "appended to " + dir_.path() + "/dump.txt: 8192 bytes in ")) << CliProcess::Err();
  EXPECT_EQ(std::filesystem::file_size("dump.txt"), static_cast<uintmax_t>(size) + 8192);
}

TEST_F(Technician, APortIsNamedCom4AsWellAs4) {
  // DUMPER_COM4 maps COM4 to the simulator's line. Every spelling must reach it, and each run
  // appends sector 127 to dump.txt.
  for (const char* port : {"COM4", "com4", "4"}) {
    SCOPED_TRACE(port);
    CliProcess cli({"--port", port, "--json", "dump-nor", "--start", "127", "--end", "127"},
                   {"DUMPER_COM4=" + sim_->line()});
    EXPECT_EQ(cli.Wait(), 0) << CliProcess::Err();
  }
  // The short forms make a fourth append, so dump.txt ends at 4 × 8192 bytes.
  CliProcess shortForm({"-p", "COM4", "-s", "1", "dump-nor", "--start", "127", "--end", "127"},
                       {"DUMPER_COM4=" + sim_->line()});
  EXPECT_EQ(shortForm.Wait(), 0) << CliProcess::Err();
  EXPECT_EQ(std::filesystem::file_size("dump.txt"), 4u * 8192);
  // COM0 is refused with exit code 2, the same code the usage errors below return.
  CliProcess bad({"--port", "COM0", "dump-nor"});
  EXPECT_EQ(bad.Wait(), 2);
}

TEST_F(Technician, PortsJsonListsTheNamedDevice) {
  // DUMPER_COM7 names the simulator's line as COM7, so the list must carry it as coming from that
  // variable.
  CliProcess cli({"ports", "--json"}, {"DUMPER_COM7=" + sim_->line()});
  ASSERT_EQ(cli.Wait(), 0);
  const Json ports = Json::parse(CliProcess::Out());
  ASSERT_TRUE(ports.is_array());
  bool found = false;
  for (const Json& port : ports) {
    // Other serial ports on the machine may also be listed; only the simulator's entry is checked.
    if (port["device"] != sim_->line()) continue;
    found = true;
    EXPECT_EQ(port["com"], Json::array({"COM7"}));
    EXPECT_EQ(port["present"], true);
    EXPECT_EQ(port["from_variable"], true);
    EXPECT_TRUE(port.contains("usb"));
    EXPECT_TRUE(port.contains("accessible"));
  }
  EXPECT_TRUE(found) << CliProcess::Out();
}

TEST_F(Technician, AMissingBootstrapIsNamedWithItsFolder) {
  // Exit code 1 is a run failure rather than a usage error. The message gives the library's own
  // words and then the plain advice.
  std::filesystem::remove("dwl87.spm");
  EXPECT_EQ(Run({"dump-nor", "--start", "127", "--end", "127"}), 1);
  EXPECT_TRUE(Has(CliProcess::Err(), "LIB_PC : File not found\nThere is no dwl87.spm in " + dir_.path() +
                                         ": copy the bootstrap file there, or start the tool in the folder that "
                                         "holds it.\n"))
      << CliProcess::Err();
  // A folder that has the bootstrap's name is told apart from a missing file.
  std::filesystem::create_directory("dwl87.spm");
  EXPECT_EQ(Run({"dump-nor", "--start", "127", "--end", "127"}), 1);
  EXPECT_TRUE(Has(CliProcess::Err(), dir_.path() + "/dwl87.spm is a folder, not the bootstrap file.\n"))
      << CliProcess::Err();
}

TEST_F(Technician, AllFilesWithAnUnusableTfsCfgFailBeforeTheBoot) {
  const std::string examples = std::string(DUMPER_SOURCE_DIR) + "/examples/";
  std::string text;
  // Dropping every CR byte turns the example's CR LF line ends into plain LF.
  for (const uint8_t byte : ReadFileBytes(examples + "tfs.cfg")) {
    if (byte != '\r') text += static_cast<char>(byte);
  }
  WriteFileText("tfs.cfg", text);
  // The check happens before the handset is awaited: no prompt appears, the JSON object has kind
  // 101, and no TFS_Files.txt is written.
  EXPECT_EQ(Run({"--json", "dump-nand-all"}), 1);
  EXPECT_TRUE(Has(CliProcess::Err(), dir_.path() + "/tfs.cfg has LF line ends; the description files need CR LF "
                                                   "(convert it with unix2dos).\n"))
      << CliProcess::Err();
  EXPECT_FALSE(Has(CliProcess::Err(), "Waiting for the handset")) << CliProcess::Err();
  EXPECT_EQ(Json::parse(CliProcess::Out())["kind"], 101);
  EXPECT_FALSE(FileExists("TFS_Files.txt"));
  // The same file with its CR LF back boots the handset (whose NAND folder
  // lacks the listed files: how the dump ends is not the point here).
  WriteFileBytes("tfs.cfg", ReadFileBytes(examples + "tfs.cfg"));
  // The exit code is ignored, and only the prompt is checked to show that the boot was reached.
  Run({"dump-nand-all"});
  EXPECT_TRUE(Has(CliProcess::Err(), "Waiting for the handset")) << CliProcess::Err();
}

// An answer the all-files dump cannot place (a byte lost or garbled on the
// line) names the file it came for and its place in the list.
TEST(TechnicianNand, AGarbledAnswerNamesTheFileAndItsPlace) {
  // This test builds its own folder and simulator because it needs the description file and an
  // option the fixture does not set.
  ScopedWorkDir dir;
  WriteFileBytes("dwl87.spm", BytePattern(3000, 1));
  WriteFileBytes("tfs.cfg", ReadFileBytes(std::string(DUMPER_SOURCE_DIR) + "/examples/tfs.cfg"));
  std::filesystem::create_directories("nand");
  // The --nand-status value is what makes the simulator's answer unusable for the dump.
  HandsetSim sim({"--no-pacing", "--nand-dir", "nand", "--nand-status", "55:0"});
  ASSERT_FALSE(sim.line().empty());
  CliProcess cli({"--device", sim.line(), "--events", "dump-nand-all"});
  EXPECT_EQ(cli.Wait(), 1);
  // The failed file is shown to the reader counting from 1 ("file 1 of 5"), while the event's
  // position counts from 0.
  EXPECT_TRUE(Has(CliProcess::Err(), "Unknown NAND dump error\nThe handset's answer for /sys/imei.dat (file 1 of 5) "
                                     "made no sense: bytes were lost on the line."))
      << CliProcess::Err();
  EXPECT_TRUE(Has(CliProcess::Err(), "dump-nand-all: failed after 0 of 5 files; 0 bytes were kept in "))
      << CliProcess::Err();
  const std::vector<Json> events = JsonLines(CliProcess::Out());
  ASSERT_GE(events.size(), 2u);
  // The failed file's event comes just before the closing result event.
  EXPECT_EQ(OneLineJson(events[events.size() - 2]),
            "{\"event\": \"file\", \"name\": \"/sys/imei.dat\", \"state\": \"failed\", \"position\": 0, "
            "\"count\": 5}");
  // The result's code is checked against 30 as the stream reports it.
  EXPECT_EQ(events.back()["code"], 30);
}

// A pseudo-terminal for stdin that already holds the operator's answer.
class AnsweringTerminal {
 public:
  // The answer is written to the master side before the tool starts, so a reader of the slave
  // finds it already waiting as typed input. Any failure leaves stdinFd() at -1.
  explicit AnsweringTerminal(const std::string& answer) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (::write(master_, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) slave_ = -1;
  }
  // Both descriptors close here, so the slave is usable only while the object lives. This is why
  // each test run sits inside its own block.
  ~AnsweringTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  int stdinFd() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// The erases and the format are each driven through a terminal on stdin, since the question is
// only asked on one.
TEST_F(Technician, AnEraseOnATerminalAsksFirstAndANoSendsNothing) {
  {
    AnsweringTerminal terminal("n\n");
    ASSERT_GE(terminal.stdinFd(), 0);
    // A "n" answer ends the run with exit code 1.
    EXPECT_EQ(Run({"erase-nor", "--start", "127", "--end", "127"}, terminal.stdinFd()), 1);
  }
  EXPECT_TRUE(Has(CliProcess::Err(),
                  "Erase NOR sectors 127..127 (flash 0x7F0000..0x7F1FFF, address 0x027F0000..0x027F1FFF, 8 KiB) of "
                  "the handset? What they hold is lost. [y/N] Not confirmed: nothing was sent to the handset.\n"))
      << CliProcess::Err();
  ASSERT_EQ(Run({"dump-nor", "--start", "127", "--end", "127"}), 0);
  // The sector still matches the image, which shows that nothing was sent.
  EXPECT_EQ(ReadFileBytes("dump.txt"), HandsetSimImageSlice(SectorOffset(127), 8192));
  {
    AnsweringTerminal terminal("");
    // With --yes an empty terminal still succeeds with exit 0, so no answer was waited for.
    EXPECT_EQ(Run({"erase-nor", "--start", "127", "--end", "127", "--yes"}, terminal.stdinFd()), 0);
  }
  {
    AnsweringTerminal terminal("n\n");
    // A refused format gives the same JSON kind, 101, as the unusable tfs.cfg earlier.
    EXPECT_EQ(Run({"--json", "format-nand"}, terminal.stdinFd()), 1);
    EXPECT_EQ(Json::parse(CliProcess::Out())["kind"], 101);
    EXPECT_TRUE(Has(CliProcess::Err(), "Erase the whole NAND file-system volume of the handset?"));
  }
  // dump-nor appends, so the old file is removed to let the new dump stand alone.
  std::filesystem::remove("dump.txt");
  ASSERT_EQ(Run({"dump-nor", "--start", "127", "--end", "127"}), 0);
  // Only the confirmed erase could have reached the handset, so this is its effect: every byte of
  // sector 127 reads 0xFF.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Bytes(8192, 0xFF));
}

TEST(TechnicianDevices, AMissingDeviceIsNamedWithTheRemedy) {
  ScopedWorkDir dir;
  WriteFileBytes("dwl87.spm", BytePattern(100, 1));
  // When --device is given, the message names that path and not the COM name.
  CliProcess cli({"--port", "COM9", "--device", "/dev/nonexistent-tty", "dump-nor"});
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_TRUE(Has(CliProcess::Err(), "There is no device /dev/nonexistent-tty: check that the cable or adapter is "
                                     "plugged in, and list the serial ports with `dumper-cli ports`.\n"))
      << CliProcess::Err();
}

// A device this user may not open, the tool run as nobody (root opens
// anything): one whose group may use it gets the advice to join that group;
// one no group may use gets none.
TEST(TechnicianDevices, ADeniedDeviceNamesItsGroupOnlyWhenJoiningItWouldHelp) {
  ScopedWorkDir dir;
  WriteFileBytes("dwl87.spm", BytePattern(100, 1));
  // Empty regular files stand in the place of devices, so only their permissions decide whether
  // they can be opened.
  WriteFileText("dialout-tty", "");
  WriteFileText("root-tty", "");
  const group* dialout = ::getgrnam("dialout");
  const bool asRoot = ::geteuid() == 0;
  // Root keeps mode 0600 because the run itself drops to user 65534, which cannot open the file.
  // Any other user gets mode 0 and cannot open it either.
  ASSERT_EQ(::chmod("root-tty", asRoot ? 0600 : 0), 0);
  // The folder takes the output of the user the run is made as: the output
  // is held before the port opens, so an unwritable folder would be told first.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  Strings prefix;
  if (asRoot) {
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/setpriv")) << "root needs setpriv to drop its rights";
    // Real and effective ids become 65534 and the supplementary groups are cleared, so no group
    // membership helps the open.
    prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  struct Case {
    const char* file;
    std::string words;
  };
  std::vector<Case> cases;
  // The files belong to the user running the test, so the expected owner and group are that
  // user's.
  const std::string owner = ::getpwuid(::geteuid())->pw_name;
  const std::string ownGroup = ::getgrgid(::getegid())->gr_name;
  cases.push_back({"root-tty", " (owner " + owner + ", group " + ownGroup + ", mode " +
                                   (asRoot ? "0600" : "0000") +
                                   "): joining a group would not help; have its permissions changed, or use "
                                   "another port.\n"});
  // Only root can give a file to the dialout group and stay out of it.
  if (asRoot && dialout != nullptr) {
    // The file goes to group dialout with mode 0660, so only a dialout member could open it; the
    // lowered user is not one.
    ASSERT_EQ(::chown("dialout-tty", 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod("dialout-tty", 0660), 0);
    cases.push_back({"dialout-tty", ": add it to the dialout group (sudo usermod -aG dialout $USER), then log "
                                    "out and in again.\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string device = dir.path() + "/" + c.file;
    // The prefix wraps the tool in setpriv when running as root; otherwise the tool runs as the
    // test's own user.
    CliProcess cli({"--device", device, "dump-nor"}, {}, -1, -1, prefix);
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_TRUE(Has(CliProcess::Err(), "This user may not open " + device + c.words)) << CliProcess::Err();
  }
}

TEST(TechnicianArguments, UsageErrorsUnderJsonAreObjectsToo) {
  ScopedWorkDir dir;
  // These are an unknown command, a start that is not a number, a start of 300, and a NAND path
  // ending in "..". Each one must give exit 2 and a JSON usage object on stdout.
  const Strings cases[] = {{"--json", "dump-nr"}, {"--json", "dump-nor", "--start", "x"},
                           {"--json", "dump-nor", "--start", "300"}, {"--json", "dump-nand-path", "/user/.."}};
  for (const Strings& arguments : cases) {
    SCOPED_TRACE(arguments[1]);
    CliProcess cli(arguments);
    EXPECT_EQ(cli.Wait(), 2);
    const Json object = Json::parse(CliProcess::Out());
    EXPECT_EQ(object["error"], "usage");
    EXPECT_FALSE(object["message"].get<std::string>().empty());
  }
}

TEST(TechnicianArguments, EachCommandsHelpShowsTheToolsOptionsAndAnExample) {
  ScopedWorkDir dir;
  // Each of these nine commands' help must list the shared options, give an example line and name
  // the command.
  for (const char* command : {"dump-nor", "dump-nand-file", "dump-nand-path", "dump-nand-all", "erase-nor",
                              "format-nand", "check-flash", "check-tfs", "ports"}) {
    SCOPED_TRACE(command);
    CliProcess cli({command, "--help"});
    EXPECT_EQ(cli.Wait(), 0);
    const std::string out = CliProcess::Out();
    EXPECT_TRUE(Has(out, "-p,--port")) << out;
    EXPECT_TRUE(Has(out, "--events")) << out;
    EXPECT_TRUE(Has(out, "Example:\n  dumper-cli ")) << out;
    EXPECT_TRUE(Has(out, command)) << out;
  }
  // --version writes the tool's name followed by a space to stdout and exits with 0.
  CliProcess version({"--version"});
  EXPECT_EQ(version.Wait(), 0);
  EXPECT_TRUE(Has(CliProcess::Out(), "dumper-cli ")) << CliProcess::Out();
}

}  // namespace
