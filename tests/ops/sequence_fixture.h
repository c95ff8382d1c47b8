// What every sequence test needs: a fresh working folder, the bootstrap model
// behind the scripted port (opened as the boot leaves it), the events it
// announces and a context with the defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/uart.h"
#include "base/context.h"
#include "ops/dump_options.h"
#include "support/scripted_serial.h"
#include "platform/serial.h"
#include "platform/stop.h"
#include "support/listening.h"
#include "support/work_dir.h"
#include "tests/ops/bootstrap_model.h"

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dwl12_0UartInit(context.v_ComPort, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  }
  void TearDown() override {
    ClearStopRequest();
    sg_DumpOptions = DumpOptions{};
  }

  // `bytes` of the handset's flash from `offset`.
  std::vector<uint8_t> Flash(uint32_t offset, uint32_t bytes) const {
    return {handset.flash.begin() + offset, handset.flash.begin() + offset + bytes};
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

  ScopedWorkDir dir;
  ScriptedPort port;
  BootstrapModel handset{port};
  Listening<EventLog> heard;
  DownloadContext context;
};
