// The main panel: what it shows at start, the settings it writes into the
// download context, the range check, About and quitting.
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "cmd/link_control.h"
#include "cmd/nand_file_table.h"
#include "tests/app/window_fixture.h"

namespace {

using MainPanelTest = WindowTest;

// At start every control mirrors its sg_DownloadContext field. Progress starts at 0 and the flash
// offset reads zero.
TEST_F(MainPanelTest, OpensShowingTheContextDefaults) {
  EXPECT_TRUE(shown(dumper));
  EXPECT_EQ(intOf(dumper, MAIN_COM_PORT), sg_DownloadContext.v_ComPort);
  EXPECT_EQ(intOf(dumper, MAIN_SPEED), sg_DownloadContext.v_SpeedIndex);
  EXPECT_EQ(intOf(dumper, MAIN_START_SECTOR), sg_DownloadContext.v_DumpStartSector);
  EXPECT_EQ(intOf(dumper, MAIN_END_SECTOR), sg_DownloadContext.v_DumpEndSector);
  EXPECT_EQ(intOf(dumper, MAIN_NAND_FILE), sg_DownloadContext.v_NandFileIndex);
  EXPECT_EQ(intOf(dumper, MAIN_PROGRESS_1), 0);
  // The offset is shown as "0x" followed by eight hex digits, zero-padded.
  EXPECT_EQ(shownText(dumper, MAIN_FLASH_OFFSET), "0x00000000");
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

TEST_F(MainPanelTest, SpeedListShowsEveryRateOfTheSpeedTable) {
  QComboBox* speed = widget<QComboBox>(dumper, MAIN_SPEED);
  // The speed list has one entry per element of a_PCSpeedValue, in the same order. For example, a
  // rate of 115200 reads "115200 bit/s".
  ASSERT_EQ(speed->count(), kPcSpeeds);
  for (int i = 0; i < kPcSpeeds; ++i) {
    EXPECT_EQ(speed->itemText(i).toStdString(), std::to_string(a_PCSpeedValue[i]) + " bit/s");
  }
}

TEST_F(MainPanelTest, NandListOffersOnlyFilesWithASelectorOfTheirOwn) {
  QComboBox* files = widget<QComboBox>(dumper, MAIN_NAND_FILE);
  // Only the first and last names are compared with DUMPFileNumber. This pins both ends of the
  // list to that table's order and its first kNandSelectableFiles entries.
  ASSERT_EQ(files->count(), kNandSelectableFiles);
  EXPECT_EQ(files->itemText(0).toStdString(), DUMPFileNumber[0]);
  EXPECT_EQ(files->itemText(kNandSelectableFiles - 1).toStdString(),
            DUMPFileNumber[kNandSelectableFiles - 1]);
}

TEST_F(MainPanelTest, EachSettingGoesIntoItsContextField) {
  // 17 is inside the spin box's range of 1 to 256. The sectors 10 and 20 keep the start before the
  // end, so no value here should raise a popup.
  enter(dumper, MAIN_COM_PORT, 17);
  choose(dumper, MAIN_SPEED, 5);
  enter(dumper, MAIN_START_SECTOR, 10);
  enter(dumper, MAIN_END_SECTOR, 20);
  choose(dumper, MAIN_NAND_FILE, 42);

  EXPECT_EQ(sg_DownloadContext.v_ComPort, 17);
  EXPECT_EQ(sg_DownloadContext.v_SpeedIndex, 5);
  EXPECT_EQ(sg_DownloadContext.v_DumpStartSector, 10);
  EXPECT_EQ(sg_DownloadContext.v_DumpEndSector, 20);
  EXPECT_EQ(sg_DownloadContext.v_NandFileIndex, 42);
  EXPECT_TRUE(popups.empty());
}

// The spin boxes bound these values themselves, so out-of-range numbers never reach the handlers.
// The ports run from 1 to 256, and the sectors from 0 to 269.
TEST_F(MainPanelTest, PortAndSectorControlsHoldOnlyValidNumbers) {
  QSpinBox* port = widget<QSpinBox>(dumper, MAIN_COM_PORT);
  EXPECT_EQ(port->minimum(), 1);
  EXPECT_EQ(port->maximum(), 256);
  for (int id : {MAIN_START_SECTOR, MAIN_END_SECTOR}) {
    EXPECT_EQ(widget<QSpinBox>(dumper, id)->minimum(), 0);
    EXPECT_EQ(widget<QSpinBox>(dumper, id)->maximum(), 269);
  }
}

TEST_F(MainPanelTest, NandPathTakesAtMost42PrintableCharacters) {
  // Fifty characters are typed, but only 42 may remain. The text is cut at the limit rather than
  // refused whole.
  typeText(dumper, MAIN_NAND_PATH, std::string(50, 'a'));
  char path[64] = {};
  // GetCtrlVal returns 0 on success. The 64-byte buffer holds the 42 characters and the
  // terminator.
  ASSERT_EQ(GetCtrlVal(dumper, MAIN_NAND_PATH, path, sizeof path), 0);
  EXPECT_EQ(std::string(path), std::string(42, 'a'));

  // The path contains bytes outside ASCII. The control must drop them, not store them.
  typeText(dumper, MAIN_NAND_PATH, "/user/\xe9t\xe9.dat");
  GetCtrlVal(dumper, MAIN_NAND_PATH, path, sizeof path);
  EXPECT_EQ(std::string(path).find('\xe9'), std::string::npos);
}

// A change of either bound that would put the start after the end.
struct RangeCase {
  // Used only as the test name, through PrintTo and the instantiation's name generator.
  const char* what;
  int start;      // the range before the change
  int end;
  int control;    // the control changed
  int value;      // the value typed
  // When false, the change must be refused and the old range kept in both the context and the
  // controls.
  bool accepted;
  // Below "Invalid value": the field refused and the values it may take.
  const char* words = "";
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.what; }

class MainRangeCheck : public WindowTest, public ::testing::WithParamInterface<RangeCase> {};

// The end is entered first, then the start. Both are entered before the change under test, so no
// popup comes from the set-up.
TEST_P(MainRangeCheck, RefusesAStartAfterTheEndAndKeepsRunning) {
  const RangeCase& c = GetParam();
  enter(dumper, MAIN_END_SECTOR, c.end);
  enter(dumper, MAIN_START_SECTOR, c.start);
  // A popup here would mean the starting range itself was refused, which would spoil the
  // comparison below.
  ASSERT_TRUE(popups.empty());

  enter(dumper, c.control, c.value);

  // Only an accepted change moves a bound, and only the one typed into. For StartRaisedPastTheEnd
  // the range is 0 to 100 and 101 is typed. The start stays 0, the end stays 100, and one popup
  // gives the allowed range, 0 to 100.
  const int expectedStart = c.accepted && c.control == MAIN_START_SECTOR ? c.value : c.start;
  const int expectedEnd = c.accepted && c.control == MAIN_END_SECTOR ? c.value : c.end;
  EXPECT_EQ(sg_DownloadContext.v_DumpStartSector, expectedStart);
  EXPECT_EQ(sg_DownloadContext.v_DumpEndSector, expectedEnd);
  EXPECT_EQ(intOf(dumper, MAIN_START_SECTOR), expectedStart);
  EXPECT_EQ(intOf(dumper, MAIN_END_SECTOR), expectedEnd);
  if (c.accepted) {
    EXPECT_TRUE(popups.empty());
  } else {
    // The test expects exactly one popup, titled "ERROR". Its text is "Invalid value", a newline,
    // then the case's words.
    EXPECT_EQ(popups, (std::vector<Popup>{{"ERROR", std::string("Invalid value\n") + c.words}}));
  }
  // The program goes on: the engine is up and nothing asked the loop to end.
  EXPECT_EQ(InstalledUiFace(), ui);
  EXPECT_FALSE(ui->quitPending());
  EXPECT_TRUE(shown(dumper));
}

// Equal bounds are accepted, as when the start is raised to 269 or the end is lowered to 50. One
// step further is refused, as when 101 is typed against an end of 100 or 49 against a start of 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainRangeCheck,
    ::testing::Values(RangeCase{"StartRaisedToTheEnd", 0, 269, MAIN_START_SECTOR, 269, true},
                      RangeCase{"StartRaisedPastTheEnd", 0, 100, MAIN_START_SECTOR, 101, false,
                                "Start sector: 101 is after the end sector (100); it may be 0 to 100."},
                      RangeCase{"EndLoweredToTheStart", 50, 269, MAIN_END_SECTOR, 50, true},
                      RangeCase{"EndLoweredBelowTheStart", 50, 269, MAIN_END_SECTOR, 49, false,
                                "End sector: 49 is before the start sector (50); it may be 50 to 269."},
                      RangeCase{"EndLoweredToZero", 1, 269, MAIN_END_SECTOR, 0, false,
                                "End sector: 0 is before the start sector (1); it may be 1 to 269."}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.what; });

TEST_F(MainPanelTest, AboutShowsTheVersionAndTheFlashes) {
  chooseMenu(MENU_HELP_ABOUT);
  // About raises exactly one popup. Its text is compared with its start only.
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].first, "About");
  const std::string& text = popups[0].second;
  EXPECT_EQ(text.rfind("Tavrel Dumper V1.5\nKorvane NOR128M, NAND 128M \n", 0), 0u) << text;
  // Exactly two newlines mean the text holds just the two lines whose start is checked above.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

// The operator makes the window larger: the shown log takes all the room
// given, the settings keep their size; folding the log gives its height
// back, and the folded window grows only in width.
TEST_F(MainPanelTest, TheWindowGrowsAndTheLogTakesTheRoom) {
  QWidget* window = ui->panelWindow(dumper);
  // The first press shows the log, and the second press further down folds it again.
  press(dumper, MAIN_LOG_TOGGLE);
  // The layout is applied while events are processed, so every size is read only after
  // processEvents().
  QApplication::processEvents();
  QWidget* log = widget<QPlainTextEdit>(dumper, MAIN_LOG);
  QWidget* norGroup = widget<QPushButton>(dumper, MAIN_DUMP_NOR)->parentWidget();
  const QSize before = window->size();
  const int logBefore = log->height();
  const int groupBefore = norGroup->height();

  constexpr int kMore = 300;
  // The window is 300 pixels larger in each direction. Within that, the log alone must take the
  // added height, while the NOR button's group keeps its height.
  window->resize(before.width() + kMore, before.height() + kMore);
  QApplication::processEvents();

  EXPECT_EQ(window->size(), QSize(before.width() + kMore, before.height() + kMore));
  EXPECT_EQ(log->height(), logBefore + kMore);
  EXPECT_EQ(norGroup->height(), groupBefore);

  press(dumper, MAIN_LOG_TOGGLE);
  QApplication::processEvents();
  EXPECT_FALSE(log->isVisible());
  const int folded = window->height();
  // The folded window must be shorter than the old height minus the log's height. The log's own
  // height is not all that folding takes away.
  EXPECT_LT(folded, before.height() - logBefore);
  EXPECT_EQ(norGroup->height(), groupBefore);
  // The folded window is asked to grow by 300 in both directions. The height must stay at the
  // folded value, and the group's height must not change.
  window->resize(window->width() + kMore, folded + kMore);
  QApplication::processEvents();
  EXPECT_EQ(window->height(), folded);
  EXPECT_EQ(norGroup->height(), groupBefore);
}

TEST_F(MainPanelTest, QuitEndsTheEventLoop) {
  // A zero-delay timer fires only once the event loop runs, so Quit is pressed from inside
  // RunUserInterface.
  QTimer::singleShot(0, [this]() { press(dumper, MAIN_QUIT); });
  // Should Quit not end it, the loop is ended with another code; the timer
  // goes with the test, so that it cannot end a later test's loop.
  QTimer guard;
  // If Quit fails to end the loop, the guard ends it after five seconds with code 99. The test
  // then fails instead of hanging.
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, []() { QuitUserInterface(99); });
  guard.start(5000);
  // A loop ended by Quit returns 0. A return of 99 means the guard fired.
  EXPECT_EQ(RunUserInterface(), 0);
}

TEST_F(MainPanelTest, CloseBoxQuitsOnlyWhenQuitIsEnabled) {
  // While a dump holds the lock, the close box must neither queue a quit nor hide the panel.
  LockDuringDumping();
  ui->panelWindow(dumper)->close();
  EXPECT_FALSE(ui->quitPending());
  EXPECT_TRUE(shown(dumper));

  UnlockAfterDump();
  // Once the lock is released, the same close queues a quit, as the Quit button would.
  ui->panelWindow(dumper)->close();
  EXPECT_TRUE(ui->quitPending());
}

}  // namespace
