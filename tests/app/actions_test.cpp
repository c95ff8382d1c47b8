// The actions on the scripted serial port: what the operator sees when the
// boot fails, how the result panel's OK unlocks the panel that ran, and that
// nothing starts a second operation while one runs.
#include <QTimer>

#include "support/scripted_serial.h"
#include "platform/serial.h"
#include "support/work_dir.h"
#include "tests/app/window_fixture.h"

namespace {

constexpr int64_t kBootTimeoutMs = 25000;

class ActionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteFileBytes("dwl87.spm", std::vector<uint8_t>(64, 0x5A));
  }

  int opens() const {
    int n = 0;
    for (const SerialEvent& e : port.events()) n += e.type == SerialEvent::Open;
    return n;
  }

  ScopedWorkDir dir;
  ScriptedPort port;
};

TEST_F(ActionTest, SilentHandsetShowsTheTimeOutPanelInPlaceOfThePrompt) {
  port.silence();
  press(dumper, MAIN_DUMP_NOR);

  EXPECT_EQ(port.nowMs(), kBootTimeoutMs);
  ASSERT_TRUE(shown(v_PanelTimeout));
  EXPECT_EQ(PanelResource(v_PanelTimeout), PANEL_TIMEOUT);
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTurnOn));
  EXPECT_FALSE(port.isOpen());
  // Still locked until the operator has read the panel.
  EXPECT_FALSE(usable(dumper, MAIN_DUMP_NOR));
  EXPECT_EQ(ui->menuItem(v_MenuBarHandle, MENU_FLASH_ERASE), nullptr);

  press(v_PanelTimeout, PANEL_OK);
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTimeout));
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
  EXPECT_NE(ui->menuItem(v_MenuBarHandle, MENU_FLASH_ERASE), nullptr);
  EXPECT_TRUE(popups.empty());
}

TEST_F(ActionTest, TimeOutDuringAnEraseRestoresTheErasePanel) {
  chooseMenu(MENU_FLASH_ERASE);
  press(v_PanelErase, ERASE_MODE, 1);
  port.silence();
  press(v_PanelErase, ERASE_GO);

  ASSERT_TRUE(shown(v_PanelTimeout));
  EXPECT_FALSE(usable(v_PanelErase, ERASE_GO));
  press(v_PanelTimeout, PANEL_OK);
  EXPECT_TRUE(dimmedControls(v_PanelErase).empty());
  // The main panel stays as the open erase panel wants it.
  EXPECT_FALSE(usable(dumper, MAIN_DUMP_NOR));
  EXPECT_TRUE(usable(dumper, MAIN_DUMP_NAND_FILE));
}

// The sector being erased and its offset show from the erase's start to the
// acknowledgement of its result, and never for a format.
TEST_F(ActionTest, TheEraseProgressShowsOnlyWhileAnEraseIsInHand) {
  chooseMenu(MENU_FLASH_ERASE);
  const auto progressShown = [this] {
    return ui->controlWidget(v_PanelErase, ERASE_CURRENT_SECTOR)->isVisible() &&
           ui->controlWidget(v_PanelErase, ERASE_FLASH_OFFSET)->isVisible();
  };
  EXPECT_FALSE(progressShown());
  bool shownWhileRunning = false;
  when([] { return OperationRunning() && v_PanelTurnOn > 0; }, [&] { shownWhileRunning = progressShown(); });
  port.silence();
  press(v_PanelErase, ERASE_GO);
  EXPECT_TRUE(shownWhileRunning);
  ASSERT_TRUE(shown(v_PanelTimeout));
  EXPECT_TRUE(progressShown());
  press(v_PanelTimeout, PANEL_OK);
  EXPECT_FALSE(progressShown());

  press(v_PanelErase, ERASE_FORMAT);
  ASSERT_TRUE(shown(v_PanelTimeout));
  EXPECT_FALSE(progressShown());
  press(v_PanelTimeout, PANEL_OK);
}

// Boot failures other than the time-out: the error panel with its text, and
// the switch-on prompt gone with it.
struct BootFailureCase {
  const char* what;
  void (*arrange)(ScriptedPort& port);
  int resource;
  const char* text;
  const char* plainWords;  // how the cause and the remedy begin, below the text
};

void PrintTo(const BootFailureCase& c, std::ostream* os) { *os << c.what; }

class BootFailure : public ActionTest, public ::testing::WithParamInterface<BootFailureCase> {};

TEST_P(BootFailure, ShowsItsPanelAndRemovesThePrompt) {
  const BootFailureCase& c = GetParam();
  c.arrange(port);
  press(dumper, MAIN_DUMP_NOR);

  const int errorPanel = c.resource == PANEL_LIB_PC_ERR ? v_PanelLibPCErr : v_PanelBootErr;
  ASSERT_TRUE(shown(errorPanel));
  EXPECT_EQ(PanelResource(errorPanel), c.resource);
  EXPECT_EQ(PanelFile(errorPanel), kUtilityUir);
  EXPECT_EQ(shownText(errorPanel, ERR_MESSAGE), c.text);
  const std::string details = shownText(errorPanel, RESULT_DETAILS);
  EXPECT_EQ(details.rfind(c.plainWords, 0), 0u) << details;
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTurnOn));
  EXPECT_FALSE(port.isOpen());

  press(errorPanel, PANEL_OK);
  EXPECT_FALSE(ui->isPanelLoaded(errorPanel));
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BootFailure,
    ::testing::Values(
        BootFailureCase{"MissingBootstrap",
                        [](ScriptedPort&) { std::remove("dwl87.spm"); }, PANEL_LIB_PC_ERR,
                        "LIB_PC : File not found", "There is no dwl87.spm in "},
        BootFailureCase{"PortCannotOpen",
                        [](ScriptedPort& p) { p.failNextOpen(kComErrNoDevice); },
                        PANEL_LIB_PC_ERR, "LIB_PC : Default error number _ 0xffffffff",
                        "There is no device /dev/ttyS3: "},
        BootFailureCase{"PortDenied", [](ScriptedPort& p) { p.failNextOpen(kComErrDenied); },
                        PANEL_LIB_PC_ERR, "LIB_PC : Default error number _ 0xfffffff8",
                        "This user may not open /dev/ttyS3"},
        BootFailureCase{"PortBusy", [](ScriptedPort& p) { p.failNextOpen(kComErrBusy); },
                        PANEL_LIB_PC_ERR, "LIB_PC : Default error number _ 0xfffffff9",
                        "/dev/ttyS3 is in use by another program"},
        BootFailureCase{"HandsetStopsAnsweringAfterWakingUp",
                        [](ScriptedPort& p) { p.handset({0xBE}).silence(); }, PANEL_BOOT_ERR,
                        "BOOT : Problem during the boot sequence",
                        "Ended after the bootstrap was sent (64 bytes), before it reported"}),
    [](const ::testing::TestParamInfo<BootFailureCase>& info) { return info.param.what; });

// Once the handset answers, the prompt says so once: in its stage line.
TEST_F(ActionTest, ThePromptSaysOnceThatTheHandsetAnswered) {
  port.handset({0xBE}).silence();
  std::string seen;
  when([this] { return v_PanelTurnOn > 0 && shownText(v_PanelTurnOn, TURN_ON_STAGE).find("answered") != std::string::npos; },
       [this, &seen] {
         seen = shownText(v_PanelTurnOn, TURN_ON_TEXT) + "\n" + shownText(v_PanelTurnOn, TURN_ON_STAGE);
       });
  press(dumper, MAIN_DUMP_NOR);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.find("answered"), seen.rfind("answered")) << seen;
  EXPECT_EQ(seen.find("Switch the handset on"), std::string::npos) << seen;
}

TEST_F(ActionTest, NothingStartsASecondOperationWhileOneRuns) {
  chooseMenu(MENU_FLASH_ERASE);
  port.silence();
  bool pressedWhileRunning = false;
  // The erase's lock lets queued events run: the operator's presses, once
  // the erase has been confirmed and runs.
  when([] { return OperationRunning() && v_PanelTurnOn > 0; }, [&]() {
    pressedWhileRunning = OperationRunning();
    for (int id : {MAIN_DUMP_NAND_FILE, MAIN_DUMP_NAND_PATH, MAIN_DUMP_NAND_ALL}) {
      EXPECT_FALSE(usable(dumper, id)) << id;
    }
    for (int id : {ERASE_GO, ERASE_FORMAT, ERASE_EXIT}) EXPECT_FALSE(usable(v_PanelErase, id));
    // Presses that were on their way before the lock reach the callbacks.
    Dump_NAND_File(dumper, MAIN_DUMP_NAND_FILE, EVENT_COMMIT, nullptr, 0, 0);
    Dump_NAND_Flex_File(dumper, MAIN_DUMP_NAND_PATH, EVENT_COMMIT, nullptr, 0, 0);
    Dump_NAND_All_File(dumper, MAIN_DUMP_NAND_ALL, EVENT_COMMIT, nullptr, 0, 0);
    format_volume(v_PanelErase, ERASE_FORMAT, EVENT_COMMIT, nullptr, 0, 0);
    erase_go(v_PanelErase, ERASE_GO, EVENT_COMMIT, nullptr, 0, 0);
  });
  press(v_PanelErase, ERASE_GO);

  ASSERT_TRUE(pressedWhileRunning);
  EXPECT_EQ(opens(), 1);
  EXPECT_EQ(sg_DownloadContext.v_OperationKind, 1);
  ASSERT_TRUE(shown(v_PanelTimeout));
  EXPECT_FALSE(OperationRunning());
}

TEST_F(ActionTest, OnlyTheCommitEventStartsAnAction) {
  for (int event : {EVENT_VAL_CHANGED, 3, 0}) {
    dumper_start(dumper, MAIN_DUMP_NOR, event, nullptr, 0, 0);
  }
  EXPECT_EQ(opens(), 0);
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

TEST_F(ActionTest, NandPathIsStoredWithItsLengthBeforeTheBoot) {
  typeText(dumper, MAIN_NAND_PATH, "/user/sms.dat");
  port.silence();
  press(dumper, MAIN_DUMP_NAND_PATH);
  EXPECT_EQ(sg_DownloadContext.v_NandPathLength, 13);
  EXPECT_STREQ(sg_DownloadContext.v_NandPath, "/user/sms.dat");
  EXPECT_EQ(sg_DownloadContext.v_OperationKind, 0);
  EXPECT_TRUE(shown(v_PanelTimeout));
}

// Without tfs.cfg there is no file to dump: the handset is not booted for
// a dump that could only end well with nothing written.
TEST_F(ActionTest, MissingTfsCfgIsShownAndNothingIsSent) {
  port.silence();
  press(dumper, MAIN_DUMP_NAND_ALL);

  ASSERT_TRUE(shown(v_PanelTFSFileErr));
  EXPECT_EQ(shownText(v_PanelTFSFileErr, ERR_MESSAGE),
            "TFS DESCRIPTION : The file tfs.cfg not found");
  EXPECT_NE(shownText(v_PanelTFSFileErr, RESULT_DETAILS).find("tfs.cfg"), std::string::npos);
  EXPECT_EQ(opens(), 0);
  EXPECT_FALSE(shown(v_PanelTimeout));
  EXPECT_TRUE(popups.empty());

  const int tfsPanel = v_PanelTFSFileErr;
  press(tfsPanel, PANEL_OK);
  EXPECT_FALSE(ui->isPanelLoaded(tfsPanel));
}

TEST_F(ActionTest, ProgressIsClearedBeforeANorDumpOnly) {
  ShowProgress(37);
  SetCtrlVal(dumper, MAIN_FLASH_OFFSET, 0x4000);
  port.silence();
  press(dumper, MAIN_DUMP_NAND_FILE);
  EXPECT_EQ(intOf(dumper, MAIN_PROGRESS_1), 37);
  press(v_PanelTimeout, PANEL_OK);  // the acknowledgement clears it
  EXPECT_EQ(intOf(dumper, MAIN_PROGRESS_1), 0);

  ShowProgress(37);
  port.silence();
  press(dumper, MAIN_DUMP_NOR);
  EXPECT_EQ(intOf(dumper, MAIN_PROGRESS_2), 0);
  EXPECT_EQ(shownText(dumper, MAIN_FLASH_OFFSET), "0x00000000");
}

}  // namespace
