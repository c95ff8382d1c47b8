// The handset-sim program over its pseudo-terminal: sessions, its link,
// its options, pacing and the exchange log.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/posix/line_tuning.h"
#include "sim/nor_flash.h"
#include "support/handset_sim.h"
#include "support/work_dir.h"
#include "tests/sim/pc_port.h"
#include "tests/sim/pc_side.h"

using namespace simtest;

namespace {

constexpr uint32_t kBase = 0x02000000;
const Bytes kSpeed8{0xE0, 0xB0, 0xFF, 0xFE, 0x02, 0xAD};

Bytes imageBytes(uint32_t offset, uint32_t count) {
  Bytes bytes;
  for (uint32_t i = 0; i < count; ++i) bytes.push_back(sim::DefaultImageByte(offset + i));
  return bytes;
}

// Sends the read command for `count` flash bytes from `offset`; returns the
// answer, as much of it as came within the bound.
Bytes readFlash(PcPort& pc, uint32_t offset, uint32_t count) {
  pc.send(Concat({{0xE6}, ReadCommand(kBase + offset, count)}));
  return pc.take(2 + count + 4);
}

// A read's whole answer: both acknowledges, then the data with its checksum.
Bytes readAnswer(const Bytes& data) { return Concat({{0xC0, 0xC7}, Block(data)}); }

// Wakes the handset, boots it with a small bootstrap; true when it reported
// and gave the default flash identity.
bool boot(PcPort& pc) {
  if (!pc.awaitByte(0xBE)) return false;
  pc.send(BootTransfer(SampleImage(300)));
  // Announcements sent before the answer arrived are skipped, as the PC does.
  if (!pc.awaitByte(0x44)) return false;
  if (pc.take(4) != Bytes({0xA0, 0x5A, 0x5A, 0x5A})) return false;
  pc.send({0x00});
  return pc.take(3) == Bytes({0xC2, 0x89, 0x18});
}

bool fileHas(const std::string& path, const std::string& text) {
  return ReadFileText(path).find(text) != std::string::npos;
}

// True once the file holds `text`, within the bound.
bool awaitText(const std::string& path, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  while (!fileHas(path, text)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(Program, ServesOneSessionAfterAnotherThroughItsLink) {
  ScopedWorkDir dir;
  HandsetSim sim({"--no-pacing", "--link", dir.path() + "/COM4"});
  ASSERT_EQ(sim.line().rfind("/dev/", 0), 0u) << sim.line();
  EXPECT_EQ(std::filesystem::read_symlink("COM4"), sim.line());

  for (int session = 0; session < 3; ++session) {
    PcPort pc("COM4");
    ASSERT_TRUE(pc.isOpen());
    ASSERT_TRUE(boot(pc)) << "session " << session;
    EXPECT_EQ(readFlash(pc, 0x123450, 64), readAnswer(imageBytes(0x123450, 64)));
    pc.send({0xE8});
    EXPECT_EQ(pc.take(1), Bytes{0xC0});
  }
  sim.Signal(SIGTERM);
  ASSERT_TRUE(sim.WaitForExit(HandsetSim::kExitLimit));
  EXPECT_EQ(sim.exitCode(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink("COM4")) << "the link goes with the program";
}

TEST(Program, SessionEndsWhenThePcClosesWithoutSwitchingOff) {
  HandsetSim sim({"--no-pacing"});
  {
    PcPort pc(sim.line());
    ASSERT_TRUE(boot(pc));
    pc.send(kSpeed8);
    ASSERT_EQ(pc.take(3), Bytes({0xC0, 0xC3, 0x00}));
  }
  // A new session starts at the boot rate with the boot ROM.
  PcPort pc(sim.line());
  ASSERT_TRUE(boot(pc));
}

TEST(Program, OnceEndsWhenThePcClosesTheLine) {
  HandsetSim sim({"--no-pacing", "--once"});
  {
    PcPort pc(sim.line());
    ASSERT_TRUE(pc.awaitByte(0xBE));
  }
  ASSERT_TRUE(sim.WaitForExit(HandsetSim::kExitLimit));
  EXPECT_EQ(sim.exitCode(), 0);
}

TEST(Program, WritesTheDefaultImage) {
  ScopedWorkDir dir;
  HandsetSim sim({"--write-default-image", "image.bin"});
  ASSERT_TRUE(sim.WaitForExit(HandsetSim::kExitLimit));
  EXPECT_EQ(sim.exitCode(), 0);
  EXPECT_EQ(ReadFileBytes("image.bin"), sim::DefaultNorImage());
}

TEST(Program, ServesTheImageAndTheNandFolderItIsGiven) {
  ScopedWorkDir dir;
  WriteFileBytes("image.bin", {1, 2, 3, 4});
  std::filesystem::create_directory("nand");
  WriteFileBytes("nand/note.txt", {9, 8, 7});
  HandsetSim sim({"--no-pacing", "--image", "image.bin", "--nand-dir", "nand"});
  PcPort pc(sim.line());
  ASSERT_TRUE(boot(pc));
  EXPECT_EQ(readFlash(pc, 2, 4), readAnswer({3, 4, 0xFF, 0xFF}));
  pc.send({0xEE, 9});
  EXPECT_EQ(pc.take(2), Bytes({0xC0, 0x5A}));
  pc.send({'/', 'n', 'o', 't', 'e', '.', 't', 'x', 't'});
  EXPECT_EQ(pc.take(4 + 3 + 4), Concat({{0x5A, 0x00, 0x03, 0x21}, Block({9, 8, 7})}));
}

// The faults of a damaged block and of a reply that never comes, from the
// command line.
TEST(Program, StrayBytesAndAMissingReplyFromItsOptions) {
  HandsetSim sim({"--no-pacing", "--bad-checksum-block", "0:1", "--stray-bytes", "2", "--no-reply",
                  "switch-off"});
  PcPort pc(sim.line());
  ASSERT_TRUE(boot(pc));
  const Bytes data = imageBytes(0, 64);
  EXPECT_EQ(readFlash(pc, 0, 64),
            Concat({{0xC0, 0xC7}, data, Le32(Sum(data.data(), data.size()) + 1)}));
  EXPECT_EQ(pc.take(2), Bytes({0xC0, 0xC0}));
  pc.send({0xE8});
  // No acknowledge: the next byte is the announcement of the next session.
  EXPECT_EQ(pc.take(1), Bytes{0xBE});
}

TEST(Program, RefusesOptionsItCannotRead) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bad-ack", "nonsense"},
      {"--no-reply", "read:1:2:3:4"},
      {"--stray-bytes", "-1"},
      {"--erase-status", "5"},
      {"--flash-id", "89"},
      {"--image", "/nonexistent/image.bin"},
      {"--noise", "-1"},
  };
  for (const auto& options : cases) {
    HandsetSim sim(options);
    EXPECT_TRUE(sim.line().empty()) << options[0];
    ASSERT_TRUE(sim.WaitForExit(HandsetSim::kExitLimit)) << options[0];
    EXPECT_NE(sim.exitCode(), 0) << options[0];
  }
}

TEST(Program, DroppedLineEndsTheProgramAfterTheWholeBlock) {
  HandsetSim sim({"--no-pacing", "--drop-after-block", "0"});
  PcPort pc(sim.line());
  ASSERT_TRUE(boot(pc));
  EXPECT_EQ(readFlash(pc, 0, 8192), readAnswer(imageBytes(0, 8192)));
  ASSERT_TRUE(sim.WaitForExit(HandsetSim::kExitLimit));
  EXPECT_EQ(sim.exitCode(), 0);
  pollfd pfd{pc.fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&pfd, 1, kWaitMs), 1);
  EXPECT_TRUE(pfd.revents & POLLHUP) << "the PC sees the line gone";
}

TEST(Program, PacedExchangeChangesRateAndLogsWhereBytesWereLost) {
  ScopedWorkDir dir;
  HandsetSim sim({"--log"}, dir.path() + "/log.txt");
  PcPort pc(sim.line());
  ASSERT_TRUE(boot(pc));
  pc.send(kSpeed8);
  ASSERT_EQ(pc.take(3), Bytes({0xC0, 0xC3, 0x00}));
  // Still at 38400 bit/s: the handset cannot read the byte. The rate the
  // PC had is seen when the handset takes the byte in, so wait for that.
  pc.send({0xE9});
  ASSERT_TRUE(awaitText(dir.path() + "/log.txt", "<- E9 lost"));
  ASSERT_TRUE(SetAnyBaud(pc.fd(), 302325));
  pc.send({0xE9});
  EXPECT_EQ(pc.take(1), Bytes{0xCA});
  EXPECT_EQ(readFlash(pc, 0x800000, 8192), readAnswer(imageBytes(0x800000, 8192)));
  pc.send({0xE8});
  EXPECT_EQ(pc.take(1), Bytes{0xC0});
  pc.close();
  const std::string log = dir.path() + "/log.txt";
  ASSERT_TRUE(awaitText(log, "the PC closed the line"));

  for (const char* text : {"the PC opened the line", "-> BE", "chip-select configuration",
                           "bootstrap of 300 bytes", "C2 89 18: flash identity",
                           "now 302325 bit/s, no parity", "<- E9 lost",
                           "the PC sends at 38400 bit/s", "8192 bytes from 02800000",
                           "E8 -> C0: switched off"}) {
    EXPECT_TRUE(fileHas(log, text)) << text;
  }
}

// A PC under Wine leaves a pseudo-terminal at 38400 bit/s for a non-standard
// rate: with --any-pc-rate the handset takes its bytes all the same.
TEST(Program, AnyPcRateTakesBytesSentAtAnotherRate) {
  HandsetSim sim({"--no-pacing", "--any-pc-rate"});
  PcPort pc(sim.line());
  ASSERT_TRUE(boot(pc));
  pc.send(kSpeed8);
  ASSERT_EQ(pc.take(3), Bytes({0xC0, 0xC3, 0x00}));
  pc.send({0xE9});  // still at 38400 bit/s
  EXPECT_EQ(pc.take(1), Bytes{0xCA});
  EXPECT_EQ(readFlash(pc, 0, 8192), readAnswer(imageBytes(0, 8192)));
}

}  // namespace
