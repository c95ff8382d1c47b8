// Nothing mixed, nothing lost, end to end: dumper-cli over a pseudo-terminal
// against the simulated handset. An output is held by one run alone; a
// fresh dump does not bury a pending one; a resume or a start over trusts
// only a record that proves the output; special files never make the tool
// wait; a dump of nothing is no success; the words name the right cause.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/output_lock.h"
#include "tests/cli/dump_bench.h"

namespace {

constexpr const char* kOtherSimLog = "other-sim-log.txt";
// A run refused before the boot, or ended by a stop, ends at once.
constexpr std::chrono::milliseconds kAtOnce{5000};

class OutputSafety : public DumpOnTheBench {
 protected:
  // A NOR dump of sectors 0..1 after `earlier` that stops at its third
  // block, two blocks kept.
  void InterruptedDump(const Bytes& earlier = {}) {
    WriteFileBytes("dump.txt", earlier);
    StartSim({"--bad-checksum-block", "2"});
    ASSERT_EQ(Run({"--quiet", "--retries", "0", "dump-nor", "--start", "0", "--end", "1"}), 1);
    ASSERT_EQ(ReadFileBytes("dump.txt"), Concat(earlier, Slice(0, 2 * kBlock)));
    ASSERT_EQ(Record(), Proven(0, 1, earlier.size(), 2));
  }
  // Runs the tool on a line that does not exist: a run that got as far as
  // opening the port would end with 1 and the device's words.
  int RunWithoutHandset(const Strings& arguments, std::chrono::milliseconds limit = CliProcess::kRunLimit) {
    Strings args{"--device", dir_.path() + "/no-such-port"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    CliProcess cli(args);
    return cli.Wait(limit);
  }
  static bool ErrHas(const std::string& part) { return CliProcess::Err().find(part) != std::string::npos; }
};

TEST_F(OutputSafety, TwoDumpersOnOneOutputCannotMixTheirBlocks) {
  StartSim({}, true);
  CliProcess first({"--device", sim_->line(), "--quiet", "dump-nor", "--start", "0", "--end", "0"});
  ASSERT_TRUE(AwaitDumped(static_cast<long>(kBlock)));
  {
    HandsetSim other({"--log"}, kOtherSimLog);
    ASSERT_FALSE(other.line().empty());
    CliProcess second({"--device", other.line(), "--json", "dump-nor", "--start", "100", "--end", "100"});
    EXPECT_EQ(second.Wait(kAtOnce), 1);
  }
  EXPECT_TRUE(ErrHas("The output file is in use by another dumper: nothing was sent.\n" + dir_.path() +
                     "/dump.txt is being written by another dumper"))
      << CliProcess::Err();
  EXPECT_NE(CliProcess::Out().find("\"kind\": 103, \"code\": 1"), std::string::npos) << CliProcess::Out();
  EXPECT_EQ(ReadFileText(kOtherSimLog).find("the PC opened the line"), std::string::npos);
  EXPECT_EQ(first.Wait(), 0) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 8 * kBlock));
  EXPECT_FALSE(FileExists("dump.txt.resume"));
}

// The same holds for a NAND file: the second run finds it held and leaves it alone.
TEST_F(OutputSafety, ANandFileHeldByAnotherRunIsRefused) {
  StartSim({});
  OutputLock held;
  ASSERT_EQ(held.Hold("User_Melody01.txt"), HoldStatus::Held);
  EXPECT_EQ(Run({"--quiet", "dump-nand-file", "--index", "0"}), 1);
  EXPECT_TRUE(ErrHas("User_Melody01.txt is being written by another dumper")) << CliProcess::Err();
  EXPECT_FALSE(LineOpened());
  EXPECT_TRUE(ReadFileBytes("User_Melody01.txt").empty());
}

TEST_F(OutputSafety, AFreshDumpOverAPendingRecordIsRefusedAndAStartOverRedoesIt) {
  InterruptedDump(BytePattern(1000, 7));
  const Bytes pending = ReadFileBytes("dump.txt");

  EXPECT_EQ(RunWithoutHandset({"dump-nor", "--start", "0", "--end", "1"}, kAtOnce), 2);
  EXPECT_TRUE(ErrHas("An interrupted dump of dump.txt waits (sectors 0..1, 2 blocks kept)")) << CliProcess::Err();
  EXPECT_TRUE(ErrHas("`dump-nor --resume`")) << CliProcess::Err();
  EXPECT_TRUE(ErrHas("`dump-nor --restart`")) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes("dump.txt"), pending);

  StartSim({});
  EXPECT_EQ(Run({"dump-nor", "--restart", "--start", "2", "--end", "2"}), 0) << CliProcess::Err();
  EXPECT_TRUE(ErrHas("Starting over: the 16384 bytes of the interrupted dump were removed from dump.txt.\n"))
      << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(BytePattern(1000, 7), Slice(SectorOffset(2), 8 * kBlock)));
  EXPECT_FALSE(FileExists("dump.txt.resume"));
}

// A kill leaves at most one block beyond the record, a power cut part of
// one: those are cut back. More than that was written by something else.
TEST_F(OutputSafety, ALongerOutputIsCutBackOnlyByAtMostOneBlock) {
  struct Case {
    size_t extra;
    int exit;
  };
  for (const Case c : {Case{3000, 0}, Case{kBlock, 0}, Case{kBlock + 1, 2}, Case{1 << 20, 2}}) {
    SCOPED_TRACE(std::to_string(c.extra) + " bytes beyond the record");
    std::filesystem::remove("dump.txt");
    std::filesystem::remove("dump.txt.resume");
    InterruptedDump();
    const Bytes longer = Concat(ReadFileBytes("dump.txt"), Bytes(c.extra, 0xA5));
    WriteFileBytes("dump.txt", longer);
    StartSim({});
    EXPECT_EQ(Run({"dump-nor", "--resume"}), c.exit) << CliProcess::Err();
    if (c.exit == 0) {
      EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 2 * 65536));
      EXPECT_TRUE(ErrHas("The " + std::to_string(c.extra) + " bytes after its last recorded block were cut off."))
          << CliProcess::Err();
    } else {
      EXPECT_TRUE(ErrHas("dump.txt holds " + std::to_string(c.extra) +
                         " bytes more than its resume record counts, more than the one block"))
          << CliProcess::Err();
      EXPECT_EQ(ReadFileBytes("dump.txt"), longer);
      EXPECT_FALSE(LineOpened());
    }
  }
}

// The record proves the blocks it keeps: a changed byte among them, or the
// record of another file, is neither continued nor started over.
TEST_F(OutputSafety, AChangedKeptBlockIsNeitherResumedNorStartedOver) {
  InterruptedDump();
  Bytes changed = ReadFileBytes("dump.txt");
  changed[kBlock + 5] ^= 0x40;
  WriteFileBytes("dump.txt", changed);
  for (const char* how : {"--resume", "--restart"}) {
    SCOPED_TRACE(how);
    EXPECT_EQ(RunWithoutHandset({"dump-nor", how}, kAtOnce), 2);
    EXPECT_TRUE(ErrHas("The 2 blocks dump.txt keeps of the interrupted dump are not those its resume record proves"))
        << CliProcess::Err();
    EXPECT_EQ(ReadFileBytes("dump.txt"), changed);
    EXPECT_TRUE(FileExists("dump.txt.resume"));
  }
}

// Opening a FIFO would wait for its other end: as the output it is refused
// at once, as a record it is never opened.
TEST_F(OutputSafety, AFifoOutputOrRecordNeverMakesTheToolWait) {
  ASSERT_EQ(::mkfifo("pipe.bin", 0600), 0);
  EXPECT_EQ(RunWithoutHandset({"dump-nor", "--start", "0", "--end", "0", "--output", "pipe.bin"}, kAtOnce), 1);
  EXPECT_TRUE(ErrHas(dir_.path() + "/pipe.bin is a FIFO: the tool appends only to regular files")) << CliProcess::Err();
  EXPECT_FALSE(FileExists("pipe.bin.resume"));

  ASSERT_EQ(::mkfifo("dump.txt.resume", 0600), 0);
  EXPECT_EQ(RunWithoutHandset({"dump-nor", "--start", "0", "--end", "0"}, kAtOnce), 2);
  EXPECT_TRUE(ErrHas("its resume record dump.txt.resume is there")) << CliProcess::Err();
  EXPECT_EQ(RunWithoutHandset({"dump-nor", "--resume"}, kAtOnce), 2);
  EXPECT_TRUE(ErrHas("The resume record dump.txt.resume is damaged")) << CliProcess::Err();
}

// A link left at the record's temporary name is removed, not written through.
TEST_F(OutputSafety, ALinkAtTheRecordsTemporaryNameIsNotFollowed) {
  WriteFileText("victim.txt", "precious\n");
  std::filesystem::create_symlink("victim.txt", "dump.txt.resume.new");
  StartSim({"--bad-checksum-block", "1"});
  EXPECT_EQ(Run({"--quiet", "--retries", "0", "dump-nor", "--start", "0", "--end", "0"}), 1);
  EXPECT_EQ(ReadFileText("victim.txt"), "precious\n");
  EXPECT_EQ(Record(), Proven(0, 0, 0, 1));
}

TEST_F(OutputSafety, AnEmptyFileListIsRefusedBeforeTheBoot) {
  for (const char* text : {"", "# no file here\r\n\r\n"}) {
    SCOPED_TRACE(text);
    WriteFileText("tfs.cfg", text);
    StartSim({});
    EXPECT_EQ(Run({"--json", "dump-nand-all"}), 1);
    EXPECT_TRUE(ErrHas("The file-system description lists no file: there is nothing to dump, and nothing was sent.\n" +
                       dir_.path() + "/tfs.cfg lists no file"))
        << CliProcess::Err();
    EXPECT_NE(CliProcess::Out().find("\"kind\": 106"), std::string::npos) << CliProcess::Out();
    EXPECT_FALSE(LineOpened());
    EXPECT_FALSE(FileExists("TFS_Files.txt"));
  }
}

// Only the switch-off failed: the work is whole and kept, and said so.
TEST_F(OutputSafety, AFailedSwitchOffSaysTheWorkIsWhole) {
  StartSim({"--bad-ack", "switch-off"});
  EXPECT_EQ(Run({"--quiet", "--json", "dump-nor", "--start", "127", "--end", "130"}), 1);
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(SectorOffset(127), 4 * kBlock));
  EXPECT_FALSE(FileExists("dump.txt.resume"));
  EXPECT_EQ(CliProcess::Err(), "COMMAND : Switch off error\nAll 32768 bytes of the range reached dump.txt: the dump is "
                               "complete and kept; only the switch-off was not acknowledged, so switch the handset "
                               "off by hand.\n");

  std::filesystem::create_directories("nand");
  WriteFileBytes("nand/User_Melody01.txt", BytePattern(32768, 3));
  StartSim({"--bad-ack", "switch-off", "--nand-dir", dir_.path() + "/nand"});
  EXPECT_EQ(Run({"--quiet", "--json", "dump-nand-file", "--index", "0"}), 1);
  EXPECT_EQ(ReadFileBytes("User_Melody01.txt"), BytePattern(32768, 3));
  EXPECT_NE(CliProcess::Out().find("\"bytes\": 32768"), std::string::npos) << CliProcess::Out();
  EXPECT_TRUE(ErrHas("Everything the handset sent reached User_Melody01.txt whole")) << CliProcess::Err();
}

// A stop while a sector is being erased is a stop: no failure pop-up, no
// failed sector, and the words say where it stopped and what is erased.
TEST_F(OutputSafety, AStopDuringAnEraseSaysWhereItStopped) {
  StartSim({"--silent-from", "erase:2"});
  CliProcess cli({"--device", sim_->line(), "--events", "erase-nor", "--start", "3", "--end", "9", "--yes"});
  ASSERT_TRUE(AwaitSimLog("fault: silent from erase"));
  cli.Signal(SIGINT);
  EXPECT_EQ(cli.Wait(kAtOnce), 130);
  const std::string err = CliProcess::Err();
  EXPECT_EQ(err.find("ERROR"), std::string::npos) << err;
  EXPECT_TRUE(ErrHas("Stopped at the operator's request: the port is closed.\nThe erase was stopped at sector 5 "
                     "(flash offset 0x050000, address 0x02050000), which may be partly erased; sectors 3 to 4 "
                     "before it are erased.\n"))
      << err;
  EXPECT_EQ(CliProcess::Out().find("\"failed\""), std::string::npos) << CliProcess::Out();
  EXPECT_EQ(Count(CliProcess::Out(), "\"state\": \"erased\""), 2u) << CliProcess::Out();
}

TEST_F(OutputSafety, AWrongReadAcknowledgeIsReadAgain) {
  StartSim({"--bad-ack", "read:0:1"});
  EXPECT_EQ(Run({"--quiet", "dump-nor", "--start", "0", "--end", "0"}), 0) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 8 * kBlock));
  EXPECT_EQ(CliProcess::Err(), "block at 0x02000000: wrong acknowledge, reading it again (try 2 of 3)\n");
}

TEST_F(OutputSafety, ALineThatDropsIsToldApartFromAHandsetThatRefuses) {
  StartSim({"--drop-after-block", "2"});
  EXPECT_EQ(Run({"--quiet", "dump-nor", "--start", "0", "--end", "1"}), 1);
  EXPECT_TRUE(ErrHas("was not read: the line to the handset dropped")) << CliProcess::Err();
  EXPECT_EQ(CliProcess::Err().find("refused"), std::string::npos) << CliProcess::Err();
}

// A stop ends each of the boot's and the link's waits at once, however long
// the wait would be (25 s at the boot rate, 10 s after the speed change).
TEST_F(OutputSafety, AStopEndsEveryWaitForASilentHandsetAtOnce) {
  struct Case {
    const char* step;
    Strings arguments;
  };
  const Case cases[] = {
      {"wakeup", {"dump-nor", "--start", "0", "--end", "0"}},
      {"start", {"dump-nor", "--start", "0", "--end", "0"}},
      {"flash-id", {"dump-nor", "--start", "0", "--end", "0"}},
      {"gpio", {"--speed", "8", "dump-nor", "--start", "0", "--end", "0"}},
      {"speed", {"dump-nor", "--start", "0", "--end", "0"}},
      {"confirm", {"dump-nor", "--start", "0", "--end", "0"}},
      {"read", {"dump-nor", "--start", "0", "--end", "0"}},
      {"erase", {"erase-nor", "--start", "0", "--end", "0", "--yes"}},
      {"nand-file", {"dump-nand-file", "--index", "0"}},
      {"switch-off", {"dump-nor", "--start", "0", "--end", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::filesystem::remove("dump.txt");
    std::filesystem::remove("dump.txt.resume");
    StartSim({"--silent-from", c.step});
    Strings arguments{"--device", sim_->line(), "--quiet"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    CliProcess cli(arguments);
    ASSERT_TRUE(AwaitSimLog("fault: silent from"));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Wait(kAtOnce), 130) << CliProcess::Err();
  }
}

}  // namespace
