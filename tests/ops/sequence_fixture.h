// What every sequence test needs: a fresh working folder, the simulated
// handset running its bootstrap behind the scripted port (opened as the boot
// leaves it), the events the sequence announces and a context with the
// defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/context.h"
#include "link/uart.h"
#include "ops/dump_options.h"
#include "platform/serial.h"
#include "platform/stop.h"
#include "sim/handset_model.h"
#include "support/listening.h"
#include "support/scripted_handset.h"
#include "support/scripted_serial.h"
#include "support/test_bytes.h"
#include "support/work_dir.h"

// The handset's NAND files: the first of the name table (selector 3), one
// by path, and the two that DescribedFiles describes.
inline const std::vector<uint8_t> kMelody01 = BytePattern(32768, 3);
inline const std::vector<uint8_t> kSmsDat = BytePattern(3000, 1);
inline const std::vector<uint8_t> kDescribedA = BytePattern(100, 2);
inline const std::vector<uint8_t> kDescribedBcd = BytePattern(50, 4);

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(nandFolder() + "/user");
    WriteFileBytes(nandFolder() + "/User_Melody01.txt", kMelody01);
    WriteFileBytes(nandFolder() + "/user/sms.dat", kSmsDat);
    WriteFileBytes(nandFolder() + "/a", kDescribedA);
    WriteFileBytes(nandFolder() + "/bcd", kDescribedBcd);
    SwitchOn();
  }
  void TearDown() override {
    ClearStopRequest();
    sg_DumpOptions = DumpOptions{};
  }

  // A new session, as a good boot leaves it: the handset switched on with
  // its bootstrap running at the boot rate, the PC's port back at that rate.
  void SwitchOn() {
    ASSERT_EQ(dwl12_0UartInit(context.v_ComPort, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
    handset.powerOnBooted();
    PlaceBehind(port, handset, [this] { afterWrite(); });
    readsSeen_ = erasesSeen_ = nandFilesSeen_ = 0;
  }

  // `bytes` of the handset's flash from `offset`.
  std::vector<uint8_t> Flash(uint32_t offset, uint32_t bytes) const {
    const std::vector<uint8_t>& flash = handset.flash().bytes();
    return {flash.begin() + offset, flash.begin() + offset + bytes};
  }
  std::vector<std::string> PopupTexts() const {
    std::vector<std::string> texts;
    for (const PopupRaised& popup : heard.all<PopupRaised>()) {
      EXPECT_EQ(popup.title, "ERROR");
      texts.push_back(popup.text);
    }
    return texts;
  }
  // Flash offsets of the blocks that reached the file, in order.
  std::vector<uint32_t> BlockOffsets() const {
    std::vector<uint32_t> offsets;
    for (const BlockRead& block : heard.all<BlockRead>()) offsets.push_back(block.offset);
    return offsets;
  }
  // Sectors whose erase ended (well or not), in order.
  std::vector<int32_t> EndedSectors() const {
    std::vector<int32_t> sectors;
    for (const SectorErase& s : heard.all<SectorErase>()) {
      if (s.state != SectorState::Erasing) sectors.push_back(s.sector);
    }
    return sectors;
  }
  // What the PC asked of the bootstrap in this session.
  std::vector<uint8_t> Commands() const { return CommandBytes(handset); }
  int Count(uint8_t command) const { return CommandCount(handset, command); }
  sim::Faults& faults() { return handset.faults(); }

  // Run when the read, the sector erase or the NAND file request with this
  // number (from 0, in the session) has all its parameters in.
  std::function<void(int)> onRead;
  std::function<void(int)> onErase;
  std::function<void(int)> onNandFile;

  ScopedWorkDir dir;
  ScriptedPort port;
  sim::HandsetModel handset{NandSetup(dir)};
  Listening<EventLog> heard;
  DownloadContext context;

 private:
  static sim::HandsetSetup NandSetup(const ScopedWorkDir& dir) {
    sim::HandsetSetup setup;
    setup.nandFolder = dir.path() + "/handset";
    return setup;
  }
  std::string nandFolder() const { return dir.path() + "/handset"; }
  static void fire(const std::function<void(int)>& hook, size_t count, int& seen) {
    while (static_cast<size_t>(seen) < count) {
      const int number = seen++;
      if (hook) hook(number);
    }
  }
  void afterWrite() {
    fire(onRead, ReadAddresses(handset).size(), readsSeen_);
    fire(onErase, EraseRequests(handset).size(), erasesSeen_);
    fire(onNandFile, NandRequests(handset).size(), nandFilesSeen_);
  }

  int readsSeen_ = 0;
  int erasesSeen_ = 0;
  int nandFilesSeen_ = 0;
};
