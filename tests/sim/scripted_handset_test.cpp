// A whole handset in memory: the PC's own operations against the model
// behind the scripted port, with virtual time-outs.
#include "support/scripted_handset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "base/context.h"
#include "ops/run_operation.h"
#include "support/listening.h"
#include "base/events.h"
#include "support/work_dir.h"
#include "tests/sim/pc_side.h"

namespace {

using simtest::Bytes;

// Members are initialised before the constructor body runs. So `saved` captures the global
// download context as it was before the reset, and the work directory and bootstrap exist before
// dwl87.spm is written by its relative path.
class WholeHandset : public ::testing::Test {
 protected:
  WholeHandset() {
    WriteFileBytes("dwl87.spm", bootstrap);
    // Every test starts from a fresh global context. A field set by one test, such as an erase
    // range or a NAND path, would otherwise carry over into the next. The tests below expect speed
    // index 8 to bring the link to 302325 bit/s.
    sg_DownloadContext = DownloadContext{};
    sg_DownloadContext.v_SpeedIndex = 8;
  }
  // The global is put back as it was, so tests outside this fixture see no change.
  ~WholeHandset() override { sg_DownloadContext = saved; }

  // Runs one operation against `model`, switched on for it.
  DownloadResult run(sim::HandsetModel& model, OperationKind what) {
    // The port is reattached on every call, so the same model can serve several operations in a
    // row as separate sessions.
    PlaceBehind(port, model);
    return RunOperation(what);
  }
  // Both ends are inclusive. For example, 126 to 128 reads 10 × 8192 bytes from 0x7E0000, and 127
  // to 128 reads two 8 KiB blocks at 0x7F0000 and 0x7F2000.
  void dumpSectors(int first, int last) {
    sg_DownloadContext.v_DumpStartSector = first;
    sg_DownloadContext.v_DumpEndSector = last;
  }
  // The caller must keep offset + count within the model's flash; the iterators are not checked.
  static Bytes flash(sim::HandsetModel& model, uint32_t offset, uint32_t count) {
    const auto& bytes = model.flash().bytes();
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + count);
  }
  // Substring match against every line the model logged.
  static bool logged(const std::vector<std::string>& log, const std::string& text) {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  DownloadContext saved = sg_DownloadContext;
  ScopedWorkDir dir;
  ScriptedPort port;
  // Fixture-wide listener; tests read it to check that no PopupRaised event came during an
  // operation.
  Listening<EventLog> heard;
  // 20000 bytes, so the transfer spans several BootstrapSent progress reports. Tests that set
  // expectedBootstrap make the model check it received these exact bytes.
  const Bytes bootstrap = simtest::SampleImage(20000);
};

// Sectors 126 to 128 give 10 blocks from 0x7E0000. With no "lost" line, every byte crossed at the
// raised rate.
TEST_F(WholeHandset, DumpAtTheFastestRateMatchesTheFlash) {
  sim::HandsetSetup setup;
  setup.expectedBootstrap = bootstrap;
  sim::HandsetModel model(setup);
  std::vector<std::string> log;
  model.setLog([&log](const std::string& line) { log.push_back(line); });
  dumpSectors(126, 128);

  EXPECT_EQ(run(model, OperationKind::NorDump), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(ReadFileBytes("dump.txt"), flash(model, 0x7E0000, 10 * 8192));
  EXPECT_TRUE(logged(log, "now 302325 bit/s, no parity"));
  EXPECT_TRUE(logged(log, "switched off"));
  EXPECT_FALSE(logged(log, "lost"));
  EXPECT_EQ(model.stage(), sim::Stage::Off);
}

// Two sectors give two BlockRead events, and the second reports done = total = 2 × 8192 = 16384.
TEST_F(WholeHandset, AShortDumpTellsItsListenerEachStepInOrder) {
  sim::HandsetSetup setup;
  setup.expectedBootstrap = bootstrap;
  sim::HandsetModel model(setup);
  dumpSectors(127, 128);  // two 8 KiB sectors: two blocks
  Listening<EventLog> log;

  ASSERT_EQ(run(model, OperationKind::NorDump), (DownloadResult{RESULT_OK, 0}));

  std::vector<size_t> kinds;
  for (const OperationEvent& event : log.events) kinds.push_back(event.index());
  // Maps an event type to the position of its alternative in OperationEvent, so the order can be
  // compared by kind alone.
  const auto index = [](auto event) { return OperationEvent(event).index(); };
  const size_t sent = index(BootstrapSent{});
  EXPECT_EQ(kinds, (std::vector<size_t>{index(WaitingForHandset{}), index(HandsetAnswered{}), sent,
                                        sent, sent, index(BootstrapRunning{}),
                                        index(HandsetIdentified{}), index(LinkUp{}),
                                        index(BlockRead{}), index(BlockRead{}),
                                        index(OperationFinished{})}));
  EXPECT_EQ(log.all<WaitingForHandset>()[0].timeoutSeconds, 25);
  const auto records = log.all<BootstrapSent>();
  EXPECT_EQ(records.back().sent, 20000u);
  EXPECT_EQ(records.back().total, 20000u);
  const HandsetIdentified id = log.all<HandsetIdentified>()[0];
  EXPECT_EQ(id.manufacturerId, sg_DownloadContext.v_FlashManufacturerId);
  EXPECT_EQ(id.deviceId, sg_DownloadContext.v_FlashDeviceId);
  EXPECT_EQ(log.all<LinkUp>()[0].rate, 302325);
  const auto blocks = log.all<BlockRead>();
  EXPECT_EQ(blocks[0].offset, 0x7F0000u);
  EXPECT_EQ(blocks[1].offset, 0x7F2000u);
  EXPECT_EQ(blocks[1].done, 16384u);
  EXPECT_EQ(blocks[1].total, 16384u);
  EXPECT_EQ(log.all<OperationFinished>()[0].result, (DownloadResult{RESULT_OK, 0}));
}

// RunOperation is called directly here, so the port must be placed behind the model by hand. The
// port is shut before boot, still open in beforeStop, and closed once the call returns.
TEST_F(WholeHandset, TheRunnersHooksComeAroundTheBootAndBeforeThePortCloses) {
  sim::HandsetSetup setup;
  setup.expectedBootstrap = bootstrap;
  sim::HandsetModel model(setup);
  PlaceBehind(port, model);
  dumpSectors(127, 127);
  std::vector<std::string> steps;
  OperationHooks hooks;
  hooks.beforeBoot = [&] { steps.push_back(port.isOpen() ? "before boot, open" : "before boot"); };
  hooks.afterBoot = [&](const DownloadResult& boot) {
    steps.push_back(boot.kind == RESULT_OK ? "booted" : "boot failed");
  };
  hooks.beforeStop = [&](const DownloadResult& result) {
    steps.push_back(std::string(port.isOpen() ? "open" : "closed") + " at the end, kind " +
                    std::to_string(result.kind));
  };
  EXPECT_EQ(RunOperation(OperationKind::NorDump, hooks), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(steps, (std::vector<std::string>{"before boot", "booted", "open at the end, kind 0"}));
  EXPECT_FALSE(port.isOpen());
}

// A start sector above the end sector is refused before any hook runs and before a byte is
// written.
TEST_F(WholeHandset, ARangeOutsideTheMapIsRefusedWithNothingSent) {
  sim::HandsetModel model;
  PlaceBehind(port, model);
  dumpSectors(5, 4);
  bool booted = false;
  OperationHooks hooks;
  hooks.beforeBoot = [&] { booted = true; };
  EXPECT_EQ(RunOperation(OperationKind::NorDump, hooks), (DownloadResult{RESULT_REFUSED, 0}));
  EXPECT_FALSE(booted);
  EXPECT_TRUE(port.written().empty());
}

// The same model serves both runs, so the erase persists. Sectors 127 and 128 read back as 16384
// 0xFF bytes, sector 129 keeps its data at 0x7F4000, and the model counts two sessions.
TEST_F(WholeHandset, ErasedSectorsDumpAsErasedInTheNextSession) {
  sim::HandsetModel model;
  sg_DownloadContext.v_EraseMode = 1;
  sg_DownloadContext.v_EraseStartSector = 127;
  sg_DownloadContext.v_EraseEndSector = 128;
  EXPECT_EQ(run(model, OperationKind::NorErase), (DownloadResult{RESULT_OK, 0}));
  EXPECT_TRUE(heard.all<PopupRaised>().empty());

  dumpSectors(127, 129);
  EXPECT_EQ(run(model, OperationKind::NorDump), (DownloadResult{RESULT_OK, 0}));
  const Bytes dump = ReadFileBytes("dump.txt");
  ASSERT_EQ(dump.size(), 3u * 8192);
  EXPECT_EQ(Bytes(dump.begin(), dump.begin() + 16384), Bytes(16384, 0xFF));
  EXPECT_EQ(Bytes(dump.begin() + 16384, dump.end()), flash(model, 0x7F4000, 8192));
  EXPECT_EQ(model.sessions(), 2);
}

// The dumped size shows how far each failure got. With a bad checksum on block 2, blocks 0 and 1
// (2 × 8192 bytes) are written first. A confirm fault with -1 refuses every try, while one with 3
// gives way on the fourth try.
TEST_F(WholeHandset, FaultsReachThePcsFailurePaths) {
  struct Case {
    const char* name;
    std::function<void(sim::Faults&)> fault;
    DownloadResult result;
    size_t dumped;
  };
  const Case cases[] = {
      {"checksum of block 2", [](sim::Faults& f) { f.badChecksumBlock = 2; },
       {RESULT_COMMAND_ERROR, 19}, 2 * 8192},
      {"silent handset", [](sim::Faults& f) { f.silentFrom = sim::Step::Wakeup; },
       {RESULT_BOOT_ERROR, 4}, 0},
      {"no start report", [](sim::Faults& f) { f.silentFrom = sim::Step::Start; },
       {RESULT_BOOT_ERROR, 0x000A019D}, 0},
      {"read refused",
       [](sim::Faults& f) { f.badAcks.push_back({sim::Step::Read, 0, -1}); },
       {RESULT_COMMAND_ERROR, 17}, 0},
      {"speed never confirmed",
       [](sim::Faults& f) { f.badAcks.push_back({sim::Step::Confirm, 0, -1}); },
       {RESULT_COMMAND_ERROR, 9}, 0},
      {"speed confirmed at the fourth try",
       [](sim::Faults& f) { f.badAcks.push_back({sim::Step::Confirm, 0, 3}); },
       {RESULT_OK, 0}, 4 * 8192},
  };
  for (const Case& c : cases) {
    // Clears the previous case's output, so each size reflects only the current case.
    std::filesystem::remove("dump.txt");
    sim::HandsetSetup setup;
    c.fault(setup.faults);
    sim::HandsetModel model(setup);
    // Four sectors, so a successful dump is 4 × 8192 bytes.
    dumpSectors(262, 265);
    EXPECT_EQ(run(model, OperationKind::NorDump), c.result) << c.name;
    EXPECT_EQ(ReadFileBytes("dump.txt").size(), c.dumped) << c.name;
  }
}

TEST_F(WholeHandset, NandFileByPathAndFormat) {
  std::filesystem::create_directories("nand/user");
  const Bytes sms = simtest::SampleImage(300);
  WriteFileBytes("nand/user/sms.dat", sms);
  sim::HandsetSetup setup;
  setup.nandFolder = dir.path() + "/nand";
  sim::HandsetModel model(setup);

  std::strcpy(sg_DownloadContext.v_NandPath, "/user/sms.dat");
  // "/user/sms.dat" has 13 characters; the length excludes the terminator.
  sg_DownloadContext.v_NandPathLength = 13;
  EXPECT_EQ(run(model, OperationKind::NandPathFile), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(ReadFileBytes("sms.dat"), sms);

  // The format's own result is not checked. What follows checks that it raised no popup and that
  // the file is then gone (error 33).
  run(model, OperationKind::NandFormat);
  EXPECT_TRUE(heard.all<PopupRaised>().empty());
  EXPECT_EQ(run(model, OperationKind::NandPathFile), (DownloadResult{RESULT_COMMAND_ERROR, 33}));
}

}  // namespace
