// The window's panel API on the in-memory face: panels built from their
// descriptions with their callbacks bound, dimming tracked for the close
// box, the device list and the log button, and the progress the panels show
// from the operation events. No toolkit is involved.
#include "app/ui.h"

#include <gtest/gtest.h>

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/panel_progress.h"
#include "app/panels.h"
#include "app/port_device.h"
#include "base/context.h"
#include "support/recording_face.h"

namespace {

TEST(UiOperations, WithoutAFaceNothingHappensAndLoadsFail) {
  ASSERT_EQ(InstalledUiFace(), nullptr);
  int value = 5;
  char text[4] = "abc";
  EXPECT_LT(LoadPanel(0, "dumper.uir", 1), 0);
  EXPECT_LT(LoadMenuBar(1, "dumper.uir", 2), 0);
  EXPECT_LT(GetCtrlVal(1, 2, &value), 0);
  EXPECT_LT(GetCtrlVal(1, 2, text, sizeof text), 0);
  EXPECT_LT(SetCtrlVal(1, 2, 3), 0);
  EXPECT_EQ(value, 5);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(MessagePopup("ERROR", "Invalid value"), 0);
  ProcessSystemEvents();
}

class WindowOnRecordingFace : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDumperResources();
    sg_DownloadContext = DownloadContext{};
    dumper = LoadPanel(0, kDumperUir, PANEL_MAIN);
    ASSERT_GT(dumper, 0);
  }
  void TearDown() override {
    sg_DownloadContext = DownloadContext{};
    v_PanelErase = 0;
    dumper = 0;
  }

  RecordingFace face;
};

TEST_F(WindowOnRecordingFace, PanelsComeFromTheirDescriptionsWithTheirInitialState) {
  EXPECT_TRUE(face.isBuilt(dumper));
  EXPECT_EQ(PanelResource(dumper), PANEL_MAIN);
  EXPECT_EQ(PanelFile(dumper), kDumperUir);
  // Stop waits, dimmed, for an operation; the log pane is folded away.
  EXPECT_TRUE(IsCtrlDimmed(dumper, MAIN_STOP));
  EXPECT_FALSE(IsCtrlDimmed(dumper, MAIN_DUMP_NOR));
  EXPECT_EQ(LoadPanel(0, kDumperUir, 99), kUiErrNoSuchResource);
  EXPECT_EQ(LoadPanel(0, "other.uir", PANEL_MAIN), kUiErrNoSuchResource);
  // The pump of the installed face is the one the serial waits run.
  ProcessSystemEvents();
  EXPECT_EQ(face.pumpCount(), 1);
}

TEST_F(WindowOnRecordingFace, CloseBoxPressesTheCloseControlOnlyWhileItIsEnabled) {
  erase_flash(0, MENU_FLASH_ERASE, nullptr, dumper);
  const int erase = v_PanelErase;
  ASSERT_TRUE(IsPanelLoaded(erase));
  int busyCloses = 0;
  SetBusyCloseHandler([&](int panel) { busyCloses += panel == erase; });

  SetCtrlAttribute(erase, ERASE_EXIT, ATTR_DIMMED, 1);
  CloseRequested(erase);
  EXPECT_TRUE(IsPanelLoaded(erase));
  EXPECT_EQ(busyCloses, 1);

  SetCtrlAttribute(erase, ERASE_EXIT, ATTR_DIMMED, 0);
  CloseRequested(erase);
  EXPECT_FALSE(IsPanelLoaded(erase));
  EXPECT_EQ(busyCloses, 1);
  SetBusyCloseHandler(nullptr);
}

// The device list takes its entries from the window as it opens; the last
// is the choice by COM number.
TEST_F(WindowOnRecordingFace, TheDeviceListTakesItsEntriesFromTheWindow) {
  const std::vector<ListEntry> entries = ListEntriesOf(dumper, MAIN_DEVICE);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().value, kByComNumberEntry);
  EXPECT_TRUE(ListEntriesOf(dumper, MAIN_SPEED).empty());
  EXPECT_EQ(SetCtrlEntries(dumper, MAIN_DEVICE, {{3, "three", true}}), 0);
  ASSERT_EQ(face.entriesOf(dumper, MAIN_DEVICE).size(), 1u);
  EXPECT_EQ(face.entriesOf(dumper, MAIN_DEVICE)[0].text, "three");
}

TEST_F(WindowOnRecordingFace, TheLogButtonShowsAndFoldsTheLogPane) {
  SetCtrlVal(dumper, MAIN_LOG_TOGGLE, 1);
  ControlEvent(dumper, MAIN_LOG_TOGGLE, EVENT_COMMIT);
  EXPECT_FALSE(face.isHidden(dumper, MAIN_LOG_PANE));
  EXPECT_EQ(face.labelOf(dumper, MAIN_LOG_TOGGLE), "Hide lo&g");
  SetCtrlVal(dumper, MAIN_LOG_TOGGLE, 0);
  ControlEvent(dumper, MAIN_LOG_TOGGLE, EVENT_COMMIT);
  EXPECT_TRUE(face.isHidden(dumper, MAIN_LOG_PANE));
  EXPECT_EQ(face.labelOf(dumper, MAIN_LOG_TOGGLE), "Show lo&g");
}

TEST_F(WindowOnRecordingFace, TheDumpProgressIsTheTruncatedPercentOfEachBlock) {
  PanelProgress progress;
  const uint64_t total = 8 * 8192;
  std::vector<int> offsets;
  for (uint64_t k = 1; k <= 8; ++k) {
    const auto offset = static_cast<uint32_t>((k - 1) * 8192);
    progress.onEvent(BlockRead{offset, 8192, k * 8192, total});
    offsets.push_back(static_cast<int>(offset));
  }
  const std::vector<int> percents = {12, 25, 37, 50, 62, 75, 87, 100};
  EXPECT_EQ(face.intsWritten(dumper, MAIN_PROGRESS_1), percents);
  EXPECT_EQ(face.intsWritten(dumper, MAIN_PROGRESS_2), percents);
  EXPECT_EQ(face.intsWritten(dumper, MAIN_FLASH_OFFSET), offsets);
  EXPECT_EQ(SoftPourcent, 100);
  // Each write is followed by the pump, so that the panel repaints.
  EXPECT_EQ(face.pumpCount(), 8);
}

TEST_F(WindowOnRecordingFace, FilesAndSectorsMoveTheirControlsOnlyWhenTheyEnd) {
  erase_flash(0, MENU_FLASH_ERASE, nullptr, dumper);
  PanelProgress progress;
  progress.onEvent(NandFile{"a", 0, 3, false, false, 0, true});
  progress.onEvent(NandFile{"a", 0, 3, true, true, 10, true});
  progress.onEvent(NandFile{"b", 1, 3, true, false, 0, true});
  progress.onEvent(NandFile{"c", 0, 1, true, true, 10, false});
  EXPECT_EQ(face.intsWritten(dumper, MAIN_PROGRESS_1), std::vector<int>{33});

  progress.onEvent(SectorErase{4, 0x40000, 0x10000, SectorState::Erasing, 0, 0x20000});
  progress.onEvent(SectorErase{4, 0x40000, 0x10000, SectorState::Erased, 0x10000, 0x20000});
  EXPECT_EQ(face.intsWritten(v_PanelErase, ERASE_CURRENT_SECTOR), std::vector<int>{4});
  EXPECT_EQ(face.intsWritten(v_PanelErase, ERASE_FLASH_OFFSET), std::vector<int>{0x40000});
}

}  // namespace
