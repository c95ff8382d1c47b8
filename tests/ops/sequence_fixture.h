// What every sequence test needs: a fresh working folder, the bootstrap model
// behind the scripted port (opened as the boot leaves it), the recording face
// and a context with the defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "link/uart.h"
#include "base/context.h"
#include "ops/dump_options.h"
#include "platform/fake/recording_ui.h"
#include "platform/fake/scripted_serial.h"
#include "platform/serial.h"
#include "platform/stop.h"
#include "report/panel_progress.h"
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
    for (const auto& [title, text] : ui.popups()) {
      EXPECT_EQ(title, "ERROR");
      texts.push_back(text);
    }
    return texts;
  }

  ScopedWorkDir dir;
  ScriptedPort port;
  BootstrapModel handset{port};
  RecordingUi ui;
  Listening<PanelProgress> panelProgress;
  DownloadContext context;
};
