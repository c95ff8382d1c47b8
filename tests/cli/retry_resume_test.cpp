// dumper-cli's NOR dump on a bench that misbehaves: damaged blocks read
// again, an interrupted dump resumed (after a dropped line, a kill or a
// signal), the resumes it refuses, and a line that streams noise at the
// boot, a handset gone silent mid-erase. The real programs over a pseudo-terminal against the simulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "base/result.h"
#include "report/result_messages.h"
#include "tests/cli/dump_bench.h"

namespace {

TEST_F(DumpOnTheBench, ABlockWithABadChecksumOnceIsReadAgain) {
  StartSim({"--bad-checksum-block", "2:1"});
  EXPECT_EQ(Run({"--quiet", "--json", "dump-nor", "--start", "0", "--end", "0"}), 0) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 8 * kBlock));
  EXPECT_EQ(CliProcess::Err(), "block at 0x02004000: checksum error, reading it again (try 2 of 3)\n");
  EXPECT_EQ(CliProcess::Out().rfind("{\"kind\": 0, \"code\": 0, \"message\": \"\", ", 0), 0u) << CliProcess::Out();
  EXPECT_NE(CliProcess::Out().find(", \"retries\": 1}\n"), std::string::npos) << CliProcess::Out();
  EXPECT_FALSE(FileExists("dump.txt.resume"));
}

TEST_F(DumpOnTheBench, ABlockBadAtEveryTryEndsTheDumpAfterTheLastTry) {
  StartSim({"--bad-checksum-block", "2"});
  EXPECT_EQ(Run({"--quiet", "--retries", "1", "--json", "dump-nor", "--start", "0", "--end", "0"}), 1);
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 2 * kBlock));
  EXPECT_EQ(CliProcess::Err(),
            "block at 0x02004000: checksum error, reading it again (try 2 of 2)\n"
            "COMMAND : Checksum error during the read command \n"
            "The block at flash offset 0x004000 (address 0x02004000, sector 0) failed its checksum; the 16384 "
            "bytes before it are kept in dump.txt. Check the cable, then continue the dump: it resumes at this block.\n");
  EXPECT_NE(CliProcess::Out().find("\"kind\": 8, \"code\": 19"), std::string::npos);
  EXPECT_NE(CliProcess::Out().find("\"retries\": 1}"), std::string::npos);
  EXPECT_EQ(Record(), Proven(0, 0, 0, 2));
}

TEST_F(DumpOnTheBench, NoRetriesEndAtTheFirstBadBlock) {
  StartSim({"--bad-checksum-block", "2:1"});
  EXPECT_EQ(Run({"--quiet", "--retries", "0", "dump-nor", "--start", "0", "--end", "0"}), 1);
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 2 * kBlock));
  EXPECT_EQ(CliProcess::Err(),
            "COMMAND : Checksum error during the read command \n"
            "The block at flash offset 0x004000 (address 0x02004000, sector 0) failed its checksum; the 16384 "
            "bytes before it are kept in dump.txt. Check the cable, then continue the dump: it resumes at this block.\n");
  EXPECT_EQ(Count(ReadFileText(kSimLog), " bytes from "), 3u);
}

TEST_F(DumpOnTheBench, BytesThatStopPartWayOnceAreReadAgain) {
  StartSim({"--cut-block", "3:1"});
  EXPECT_EQ(Run({"--quiet", "dump-nor", "--start", "0", "--end", "0"}), 0) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 8 * kBlock));
  EXPECT_EQ(CliProcess::Err(), "block at 0x02006000: checksum error, reading it again (try 2 of 3)\n");
}

TEST_F(DumpOnTheBench, ADroppedLineIsResumedAtTheFirstMissingBlock) {
  const Bytes earlier = BytePattern(77, 4);
  WriteFileBytes("nor.bin", earlier);
  StartSim({"--drop-after-block", "4"});
  EXPECT_EQ(Run({"dump-nor", "--start", "1", "--end", "2", "--output", "nor.bin"}), 1);
  const ResumeRecord record = Record("nor.bin");
  EXPECT_EQ(record.startSector, 1);
  EXPECT_EQ(record.endSector, 2);
  EXPECT_EQ(record.outputBytesAtStart, earlier.size());
  EXPECT_GE(record.blocksWritten, 1u);
  EXPECT_EQ(static_cast<uint64_t>(FileSize("nor.bin")), record.keptBytes());
  EXPECT_TRUE(sim_->WaitForExit(HandsetSim::kExitLimit));

  StartSim({});
  EXPECT_EQ(Run({"dump-nor", "--resume", "--output", "nor.bin"}), 0) << CliProcess::Err();
  char first[12];
  std::snprintf(first, sizeof first, "%08X", kFlashBase + SectorOffset(1) + record.blocksWritten * 8192);
  EXPECT_EQ(FirstReadAddress(), first);
  EXPECT_EQ(ReadFileBytes("nor.bin"), Concat(earlier, Slice(SectorOffset(1), 2 * 65536)));
  EXPECT_FALSE(FileExists("nor.bin.resume"));
  EXPECT_FALSE(FileExists("dump.txt"));
}

// A kill leaves the output at most one block longer than its record (the
// block on its way to the disk while the record of the one before it was
// replaced), a power cut part of one, emulated here: the resume cuts that
// back and the dump comes out exact.
TEST_F(DumpOnTheBench, AKilledDumpIsCutBackAndResumed) {
  StartSim({}, true);
  {
    CliProcess cli({"--device", sim_->line(), "dump-nor", "--start", "0", "--end", "1"});
    ASSERT_TRUE(AwaitDumped(2 * kBlock));
    cli.Signal(SIGKILL);
    cli.Wait(kStopLimit);
  }
  const ResumeRecord record = Record();
  const uint64_t killed = static_cast<uint64_t>(FileSize("dump.txt"));
  ASSERT_LE(record.keptBytes(), killed);
  ASSERT_LE(killed - record.keptBytes(), kBlock);
  EXPECT_EQ(record, Proven(0, 1, 0, record.blocksWritten));
  const uint64_t torn = record.keptBytes() + 3000;
  if (killed < torn) WriteFileBytes("dump.txt", Concat(ReadFileBytes("dump.txt"), Bytes(torn - killed, 0xA5)));
  StartSim({});
  EXPECT_EQ(Run({"dump-nor", "--resume"}), 0) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 2 * 65536));
}

TEST_F(DumpOnTheBench, SigtermStopsAtABlockAndKeepsTheRecordTrue) {
  StartSim({}, true);
  CliProcess cli({"--device", sim_->line(), "dump-nor"});
  ASSERT_TRUE(AwaitDumped(kBlock));
  cli.Signal(SIGTERM);
  EXPECT_EQ(cli.Wait(kStopLimit), 143);
  const Bytes dump = ReadFileBytes("dump.txt");
  EXPECT_EQ(dump.size() % kBlock, 0u);
  EXPECT_EQ(dump, Slice(0, dump.size()));
  EXPECT_EQ(Record(), Proven(0, 269, 0, static_cast<uint32_t>(dump.size() / kBlock)));
}

struct RefusedResume {
  const char* what;
  std::function<void()> damage;
  Strings arguments;
  const char* words;  // a part of stderr
};

TEST_F(DumpOnTheBench, ResumesThatCannotBeRightAreRefusedBeforeThePortOpens) {
  const RefusedResume cases[] = {
      {"no record", [] { std::filesystem::remove("dump.txt.resume"); }, {"dump-nor", "--resume"},
       "No resume record dump.txt.resume"},
      {"a shortened output", [] { std::filesystem::resize_file("dump.txt", kBlock); },
       {"dump-nor", "--resume"}, "dump.txt is shorter than its resume record says"},
      {"another range", [] {}, {"dump-nor", "--resume", "--start", "0", "--end", "3"},
       "--resume continues sectors 0 to 1"},
      {"another output", [] {}, {"dump-nor", "--resume", "--output", "other.bin"},
       "No resume record other.bin.resume"},
  };
  for (const RefusedResume& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("dump.txt");
    std::filesystem::remove("dump.txt.resume");
    StartSim({"--bad-checksum-block", "2"});
    ASSERT_EQ(Run({"--retries", "0", "dump-nor", "--start", "0", "--end", "1"}), 1);
    c.damage();
    const Bytes before = ReadFileBytes("dump.txt");
    // No such device: a run that got as far as opening the port would end with 1.
    Strings arguments{"--device", dir_.path() + "/no-such-port"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    CliProcess cli(arguments);
    EXPECT_EQ(cli.Wait(), 2);
    EXPECT_NE(CliProcess::Err().find(c.words), std::string::npos) << CliProcess::Err();
    EXPECT_EQ(ReadFileBytes("dump.txt"), before);
  }
}

TEST_F(DumpOnTheBench, AnotherFlashStopsTheResumeAfterTheBoot) {
  StartSim({"--bad-checksum-block", "2"});
  ASSERT_EQ(Run({"--retries", "0", "dump-nor", "--start", "0", "--end", "0"}), 1);
  const Bytes kept = ReadFileBytes("dump.txt");
  StartSim({"--flash-id", "89:19"});
  EXPECT_EQ(Run({"--quiet", "dump-nor", "--resume"}), 1);
  EXPECT_EQ(CliProcess::Err(),
            "This handset's flash (89:19) is not the one the interrupted dump was read from "
            "(89:18): nothing was appended.\n");
  EXPECT_EQ(ReadFileBytes("dump.txt"), kept);
  EXPECT_EQ(Count(ReadFileText(kSimLog), " bytes from "), 0u);
  EXPECT_EQ(Record().blocksWritten, 2u);
}

// The boot's wait ends at its time-out however many bytes keep coming.
TEST_F(DumpOnTheBench, ALineThatStreamsNoiseGivesUpAfterTheBootTimeOut) {
  StartSim({"--noise-only", "--noise", "4000"}, true);
  EXPECT_EQ(Run({"dump-nor", "--start", "0", "--end", "0"}), 1);
  EXPECT_NE(CliProcess::Err().find(kBootTimeoutText), std::string::npos) << CliProcess::Err();
  EXPECT_FALSE(FileExists("dump.txt"));
}

// A handset gone silent mid-erase costs the one sector's time-outs and
// pop-ups, not those of every sector left.
TEST_F(DumpOnTheBench, ASilentHandsetMidEraseEndsTheEraseAfterThatSector) {
  StartSim({"--silent-from", "erase:2"});
  EXPECT_EQ(Run({"--quiet", "erase-nor", "--start", "0", "--end", "5"}), 1);
  EXPECT_EQ(CliProcess::Err(), "ERROR: erasing error1111\nERROR: ack receiving error1111\n"
                               "ERROR: flash clear error11111\n" +
                                   ResultMessage(RESULT_COMMAND_ERROR, 11) +
                                   "\nSector 2 (flash offset 0x020000, address 0x02020000) did not "
                                   "erase.\n");
  EXPECT_EQ(Count(ReadFileText(kSimLog), "<- E4 "), 2u);
}

// A FIFO named dwl87.spm would hold the tool with the port open; an empty
// one would cost the whole boot. Both are refused before the port opens.
TEST_F(DumpOnTheBench, ABootstrapThatIsAFifoOrEmptyIsRefusedAtOnce) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* words;
  };
  const Case cases[] = {
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("dwl87.spm", 0600), 0); },
       "dwl87.spm is a FIFO, not a file the bootstrap can be read from.\n"},
      {"an empty file", [] { WriteFileBytes("dwl87.spm", {}); },
       "dwl87.spm is empty: there is no bootstrap to send to the handset.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("dwl87.spm");
    c.make();
    StartSim({});
    EXPECT_EQ(Run({"--quiet", "dump-nor", "--start", "0", "--end", "0"}), 1);
    EXPECT_EQ(CliProcess::Err(), ResultMessage(RESULT_LIB_PC_ERROR, 3) + "\n" + c.words);
    sim_.reset();
    EXPECT_EQ(ReadFileText(kSimLog).find("the PC opened the line"), std::string::npos);
  }
}

}  // namespace

namespace {

// A second dumper (or any program) cannot write into the line of a running
// dump: it is refused at once, and the first dump comes out whole.
TEST_F(DumpOnTheBench, ASecondDumperOnTheSameDeviceIsRefusedAndTheFirstDumpIsExact) {
  StartSim({}, true);
  CliProcess first({"--device", sim_->line(), "--quiet", "dump-nor", "--start", "0", "--end", "0"});
  ASSERT_TRUE(AwaitDumped(static_cast<long>(kBlock)));

  int second = 0;
  std::string secondErr;
  {
    ScopedWorkDir elsewhere;  // its own files, so that the two runs' outputs stay apart
    WriteFileBytes("dwl87.spm", BytePattern(3000, 1));
    CliProcess refused({"--device", sim_->line(), "--quiet", "dump-nor", "--start", "0", "--end", "0"});
    second = refused.Wait();
    secondErr = CliProcess::Err();
    EXPECT_FALSE(FileExists("dump.txt"));
  }
  EXPECT_EQ(second, 1);
  EXPECT_NE(secondErr.find(sim_->line() + " is in use by another program"), std::string::npos)
      << secondErr;

  EXPECT_EQ(first.Wait(), 0) << CliProcess::Err();
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(0, 8 * kBlock));
}

}  // namespace
