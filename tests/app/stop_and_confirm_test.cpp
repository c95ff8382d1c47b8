// Stopping from the window and the question before an erase or a format, on
// the scripted serial port: a stop during the boot's wait ends at once with
// the port closed and DTR low; Cancel sends nothing.
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/scripted_serial.h"
#include "platform/serial.h"
#include "platform/stop.h"
#include "support/work_dir.h"
#include "tests/app/window_fixture.h"

namespace {

// Gives each test its own work folder and scripted serial port, with helpers that read back the
// port's events, the switch-on prompt and the log file.
class StopAndConfirm : public WindowTest {
 public:
  // A public wrapper, so the plain function pointers in StopWayCase can press a control through
  // the test object.
  void pressStop(int panel, int id) { press(panel, id); }

 protected:
  // Puts a 64-byte dwl87.spm in the work folder before any operation runs.
  void SetUp() override {
    WindowTest::SetUp();
    WriteFileBytes("dwl87.spm", std::vector<uint8_t>(64, 0x5A));
  }

  // Counts the Open events the scripted port recorded. Zero proves that the port was never opened.
  int opens() const {
    int n = 0;
    for (const SerialEvent& e : port.events()) n += e.type == SerialEvent::Open;
    return n;
  }

  // Checks the handle first, since 0 means no prompt. rfind with position 0 is a prefix test on
  // the stage text.
  bool waitingForTheHandset() const {
    return v_PanelTurnOn > 0 && ui->isPanelLoaded(v_PanelTurnOn) &&
           shownText(v_PanelTurnOn, TURN_ON_STAGE).rfind("Waiting for the handset", 0) == 0;
  }

  // Reads the whole of dumper.log from the work folder. A missing file gives an empty string.
  static std::string logFile() {
    std::ifstream in(kLogFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static constexpr const char* kLogFile = "dumper.log";
  ScopedWorkDir dir;
  ScriptedPort port;
};

// How the operator asks for the stop while the tool waits for the handset.
struct StopWayCase {
  const char* what;
  // Asks for the stop: a plain function pointer taking the test object and the window.
  void (*stop)(StopAndConfirm& test, QtUi& ui);
};

void PrintTo(const StopWayCase& c, std::ostream* os) { *os << c.what; }

class StopDuringTheWait : public StopAndConfirm,
                          public ::testing::WithParamInterface<StopWayCase> {};

TEST_P(StopDuringTheWait, EndsAtOnceWithThePortClosedAndSaysStopped) {
  // The port never answers, so the run stays in its wait for the handset until something stops it.
  port.silence();
  bool stopUsable = false;
  // Armed before the press: the action runs once the condition holds inside the operation's
  // pumping. It records whether both Stop controls were usable at that moment, then stops.
  when([this] { return waitingForTheHandset(); },
       [this, &stopUsable] {
         stopUsable = usable(dumper, MAIN_STOP) && usable(v_PanelTurnOn, TURN_ON_STOP);
         GetParam().stop(*this, *ui);
       });
  // Runs the whole dump; everything checked below is already in place when this returns.
  press(dumper, MAIN_DUMP_NOR);

  EXPECT_TRUE(stopUsable);
  // The wait gave up at once: not a millisecond of the 25 s was spent.
  EXPECT_EQ(port.nowMs(), 0);
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.dtr());
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTurnOn));
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTimeout));
  ASSERT_TRUE(shown(v_PanelStopped));
  EXPECT_EQ(shownText(v_PanelStopped, STOPPED_MESSAGE), "Stopped");
  EXPECT_NE(shownText(v_PanelStopped, RESULT_DETAILS)
                .find("Ended while waiting for the handset to switch on."),
            std::string::npos);
  EXPECT_NE(shownText(v_PanelStopped, RESULT_DETAILS).find("Nothing was added to"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("dump.txt"));
  EXPECT_FALSE(usable(dumper, MAIN_STOP));
  EXPECT_TRUE(popups.empty());

  // OK on the Stopped panel must return the main panel to its idle dimming.
  press(v_PanelStopped, PANEL_OK);
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelStopped));
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopDuringTheWait,
    ::testing::Values(
        StopWayCase{"MainPanelStopButton",
                    [](StopAndConfirm& t, QtUi&) { t.pressStop(dumper, MAIN_STOP); }},
        StopWayCase{"PromptStopButton",
                    [](StopAndConfirm& t, QtUi&) { t.pressStop(v_PanelTurnOn, TURN_ON_STOP); }},
        StopWayCase{"PromptCloseBox",
                    [](StopAndConfirm&, QtUi& ui) { ui.panelWindow(v_PanelTurnOn)->close(); }}),
    [](const ::testing::TestParamInfo<StopWayCase>& info) { return info.param.what; });

// With nothing running, calling the Stop callback directly, past its dimming, must not set a stop
// request.
TEST_F(StopAndConfirm, StopButtonIsDimmedWhileNothingRuns) {
  EXPECT_FALSE(usable(dumper, MAIN_STOP));
  stop_operation(dumper, MAIN_STOP, EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_FALSE(StopRequested());
}

// On a silent port the run ends at the timeout panel. Each expected line must appear both in the
// log pane and in dumper.log.
TEST_F(StopAndConfirm, TheLogHasTheRunAndItsResultAlsoInDumperLog) {
  port.silence();
  press(dumper, MAIN_DUMP_NOR);
  ASSERT_TRUE(shown(v_PanelTimeout));

  const std::string pane = shownText(dumper, MAIN_LOG);
  for (const char* line : {"NOR dump of sectors 0 to 269", "Port COM4 (", "waiting 25 s",
                           "Result: kind 6, code 4"}) {
    EXPECT_NE(pane.find(line), std::string::npos) << line;
    EXPECT_NE(logFile().find(line), std::string::npos) << line;
  }
}

// The question names what is destroyed, Cancel is its default, and Cancel
// sends nothing and locks nothing.
struct ConfirmCase {
  const char* what;
  // 0 is the whole flash, 1 a sector range, -1 the NAND format.
  int mode;  // erase panel mode; -1: the format
  int start;
  int end;
  // A substring the confirmation question must contain.
  const char* mentions;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.what; }

class Confirmation : public StopAndConfirm, public ::testing::WithParamInterface<ConfirmCase> {
 protected:
  // In range mode the end is entered before the start, so the start is never entered above a
  // still-lower end.
  void startIt() {
    const ConfirmCase& c = GetParam();
    chooseMenu(MENU_FLASH_ERASE);
    if (c.mode == 1) {
      press(v_PanelErase, ERASE_MODE, 1);
      enter(v_PanelErase, ERASE_END_SECTOR, c.end);
      enter(v_PanelErase, ERASE_START_SECTOR, c.start);
    }
    press(v_PanelErase, c.mode < 0 ? ERASE_FORMAT : ERASE_GO);
  }
};

// Answers the question with Cancel. After that, no port open, no bytes written, no running
// operation, both buttons usable and no switch-on prompt are allowed.
TEST_P(Confirmation, CancelSendsNothing) {
  answerQuestions = false;
  startIt();

  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].second.find(GetParam().mentions), std::string::npos)
      << questions[0].second;
  EXPECT_TRUE(cancelIsDefault);
  EXPECT_TRUE(confirmWarns);
  EXPECT_EQ(opens(), 0);
  EXPECT_TRUE(port.written().empty());
  EXPECT_FALSE(OperationRunning());
  EXPECT_TRUE(usable(v_PanelErase, ERASE_GO));
  EXPECT_TRUE(usable(v_PanelErase, ERASE_FORMAT));
  EXPECT_EQ(v_PanelTurnOn, 0);
}

// With the default answer, the question is followed by one port open, and the silent port then
// leads to the timeout panel.
TEST_P(Confirmation, GoingAheadRunsTheOperation) {
  port.silence();
  startIt();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(opens(), 1);
  EXPECT_TRUE(shown(v_PanelTimeout));
}

// Worked sizes: Range 2 to 3 is two 64 KiB sectors, that is 128 KiB from 0x02000000 + 2 × 0x10000
// = 0x02020000. Sector 130 follows the large sectors up to 126 and the small sectors 127 to 129:
// 0x02000000 + 127 × 0x10000 + 3 × 0x2000 = 0x027F6000, covering 8 KiB.
INSTANTIATE_TEST_SUITE_P(
    Cases, Confirmation,
    ::testing::Values(
        ConfirmCase{"WholeFlash", 0, 0, 267,
                    "whole NOR flash:\nsectors 0 to 267, flash 0x02000000 to 0x02FFBFFF, 16.0 MiB"},
        ConfirmCase{"Range", 1, 2, 3, "sectors 2 to 3, flash 0x02020000 to 0x0203FFFF, 128 KiB"},
        ConfirmCase{"OneSmallSector", 1, 130, 130, "sector 130, flash 0x027F6000 to 0x027F7FFF, 8 KiB"},
        ConfirmCase{"Format", -1, 0, 0, "whole NAND volume"}),
    [](const ::testing::TestParamInfo<ConfirmCase>& info) { return info.param.what; });

}  // namespace
