// The erase panel: the whole-flash / range choice, the range it remembers and
// shows, and its range check.
#include <QPalette>

#include "tests/app/window_fixture.h"

namespace {

class ErasePanelTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Every test begins with the erase panel opened from the menu bar.
    chooseMenu(MENU_FLASH_ERASE);
  }
  void chooseRange() { press(v_PanelErase, ERASE_MODE, 1); }
  void chooseWholeFlash() { press(v_PanelErase, ERASE_MODE, 0); }
  // Leaving through ERASE_EXIT and opening the panel again shows what the panel keeps across a
  // close.
  void reopen() {
    press(v_PanelErase, ERASE_EXIT);
    chooseMenu(MENU_FLASH_ERASE);
  }
  // The range in the context and on screen agree, and are these.
  void expectRange(int start, int end) {
    EXPECT_EQ(sg_DownloadContext.v_EraseStartSector, start);
    EXPECT_EQ(sg_DownloadContext.v_EraseEndSector, end);
    EXPECT_EQ(intOf(v_PanelErase, ERASE_START_SECTOR), start);
    EXPECT_EQ(intOf(v_PanelErase, ERASE_END_SECTOR), end);
  }
};

TEST_F(ErasePanelTest, OpensOnTheWholeFlashWhichTheContextTakes) {
  EXPECT_EQ(sg_DownloadContext.v_EraseMode, 0);
  // Whole flash ends at sector 267 and leaves 268 and 269 alone, as the panel's own label explains
  // in the next test; its start sector can't be edited.
  expectRange(0, 267);
  EXPECT_FALSE(usable(v_PanelErase, ERASE_START_SECTOR));
}

// What the operator reads before erasing: why whole flash stops at 267,
// that an erase cannot be undone here; the buttons that destroy look so;
// the progress of an erase is not there while none runs.
TEST_F(ErasePanelTest, IdleItWarnsAndExplainsAndHidesTheProgress) {
  std::string words;
  for (QLabel* label : ui->panelWindow(v_PanelErase)->findChildren<QLabel*>()) {
    if (label->isVisible()) words += label->text().toStdString() + "\n";
  }
  EXPECT_NE(words.find("Whole flash leaves the last two sectors, 268 and 269 (0x02FFC000 to 0x02FFFFFF)"),
            std::string::npos) << words;
  EXPECT_NE(words.find("This tool cannot write the flash back"), std::string::npos) << words;

  auto* close = widget<QPushButton>(v_PanelErase, ERASE_EXIT);
  // Both buttons that destroy data must carry an icon and a text colour that differs from the
  // Close button's, and Close carries no icon.
  for (int id : {ERASE_GO, ERASE_FORMAT}) {
    auto* button = widget<QPushButton>(v_PanelErase, id);
    EXPECT_FALSE(button->icon().isNull()) << id;
    EXPECT_NE(button->palette().color(QPalette::ButtonText), close->palette().color(QPalette::ButtonText)) << id;
  }
  EXPECT_TRUE(close->icon().isNull());

  // The sector and offset read-outs stay hidden until an erase is running.
  for (int id : {ERASE_CURRENT_SECTOR, ERASE_FLASH_OFFSET}) {
    EXPECT_FALSE(ui->controlWidget(v_PanelErase, id)->isVisible()) << id;
  }
}

TEST_F(ErasePanelTest, RangeModeStartsFromTheWholeMapUntilARangeIsTyped) {
  chooseRange();
  EXPECT_EQ(sg_DownloadContext.v_EraseMode, 1);
  // With no range typed yet, range mode offers the whole map, sectors 0 to 269, not the 0 to 267
  // of whole-flash mode.
  expectRange(0, 269);
  EXPECT_TRUE(usable(v_PanelErase, ERASE_START_SECTOR));
  EXPECT_TRUE(usable(v_PanelErase, ERASE_END_SECTOR));
}

TEST_F(ErasePanelTest, TypedRangeComesBackAfterWholeFlashAndAfterReopening) {
  chooseRange();
  enter(v_PanelErase, ERASE_START_SECTOR, 100);
  enter(v_PanelErase, ERASE_END_SECTOR, 150);
  expectRange(100, 150);

  // Choosing whole flash shows 0 to 267 but keeps the typed range, which comes back when range
  // mode is chosen again.
  chooseWholeFlash();
  expectRange(0, 267);
  chooseRange();
  expectRange(100, 150);

  reopen();
  // Reopening always returns to whole-flash mode, yet the typed range is still remembered.
  EXPECT_EQ(sg_DownloadContext.v_EraseMode, 0);
  expectRange(0, 267);
  chooseRange();
  expectRange(100, 150);
  EXPECT_TRUE(popups.empty());
}

struct EraseRangeCase {
  const char* what;
  int control;
  int value;
  bool accepted;
  // Left empty for accepted cases, since only a refusal shows a popup.
  const char* words = "";  // below "Invalid value"
};

void PrintTo(const EraseRangeCase& c, std::ostream* os) { *os << c.what; }

class EraseRangeCheck : public ErasePanelTest,
                        public ::testing::WithParamInterface<EraseRangeCase> {};

TEST_P(EraseRangeCheck, RefusesAStartAfterTheEndAndKeepsTheLastGoodRange) {
  const EraseRangeCase& c = GetParam();
  chooseRange();
  enter(v_PanelErase, ERASE_START_SECTOR, 40);
  enter(v_PanelErase, ERASE_END_SECTOR, 60);

  enter(v_PanelErase, c.control, c.value);

  // A refused value leaves the earlier 40 to 60 in place. For example, StartRaisedPastTheEnd types
  // 61, is refused, and the expected range stays 40 to 60.
  const int start = c.accepted && c.control == ERASE_START_SECTOR ? c.value : 40;
  const int end = c.accepted && c.control == ERASE_END_SECTOR ? c.value : 60;
  expectRange(start, end);
  // The prior values must follow the last accepted range, because that range is what a later
  // refusal falls back to.
  EXPECT_EQ(prior_value_start, start);
  EXPECT_EQ(prior_value_end, end);
  if (c.accepted) {
    EXPECT_TRUE(popups.empty());
  } else {
    EXPECT_EQ(popups, (std::vector<Popup>{{"ERROR", std::string("Invalid value\n") + c.words}}));
  }
  // A refusal must neither swap the installed UI face nor queue a quit.
  EXPECT_EQ(InstalledUiFace(), ui);
  EXPECT_FALSE(ui->quitPending());
  // The remembered range is the good one.
  chooseWholeFlash();
  chooseRange();
  expectRange(start, end);
}

// Each limit is tried at the edge and one past it. A start equal to the end is accepted, and the
// end can also be lowered to equal the start. A refused start may be 0 up to the end, and a
// refused end may be the start up to 269.
INSTANTIATE_TEST_SUITE_P(
    Cases, EraseRangeCheck,
    ::testing::Values(EraseRangeCase{"StartRaisedToTheEnd", ERASE_START_SECTOR, 60, true},
                      EraseRangeCase{"StartRaisedPastTheEnd", ERASE_START_SECTOR, 61, false,
                                     "From sector: 61 is after the last sector (60); it may be 0 to 60."},
                      EraseRangeCase{"EndLoweredToTheStart", ERASE_END_SECTOR, 40, true},
                      EraseRangeCase{"EndLoweredBelowTheStart", ERASE_END_SECTOR, 39, false,
                                     "To sector: 39 is before the first sector (40); it may be 40 to 269."}),
    [](const ::testing::TestParamInfo<EraseRangeCase>& info) { return info.param.what; });

TEST_F(ErasePanelTest, ProgressClearsToZero) {
  SetCtrlVal(v_PanelErase, ERASE_CURRENT_SECTOR, 12);
  SetCtrlVal(v_PanelErase, ERASE_FLASH_OFFSET, 0x00C0000);
  // Resetting the erase controls sets both read-outs to zero, and the offset is shown as eight hex
  // digits.
  InitControls_erase();
  EXPECT_EQ(intOf(v_PanelErase, ERASE_CURRENT_SECTOR), 0);
  EXPECT_EQ(shownText(v_PanelErase, ERASE_FLASH_OFFSET), "0x00000000");
}

}  // namespace
