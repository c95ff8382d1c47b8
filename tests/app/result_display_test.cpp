// Every result kind and code: the panel that shows it, from which resource
// file, the text it carries, and the OK that takes it away again.
#include <QPushButton>

#include "app/result_display.h"
#include "report/result_messages.h"
#include "tests/app/window_fixture.h"

namespace {

// The three outcomes the table expects from dwl52_10DisplayResult: no new panel; a panel whose OK
// also unlocks the panel that ran; or a panel whose OK only closes itself.
enum class Shows { Nothing, ResultPanel, DescriptionPanel };

// One row of the table. It gives the kind and code passed to dwl52_10DisplayResult, the operation
// kind set beforehand, and what the one new panel must be. For Nothing rows, file is nullptr and
// resource is 0, and neither is checked.
struct DisplayCase {
  int32_t kind;
  int32_t code;
  // 0 runs the case after LockDuringDumping. Any other value opens the erase panel through the
  // menu and locks that panel. The value also chooses which panel and control the final check
  // probes.
  int32_t operationKind;
  Shows shows;
  const char* file;
  // Compared against PanelResource of the new panel. When text is nullptr and this equals
  // PANEL_TIMEOUT, the test only requires the panel to carry at least one label.
  int resource;
  const char* text;  // nullptr: the panel's own text, nothing written
};

// Builds the gtest parameter name, which allows only letters, digits and underscores, so negative
// values are spelled out. For example, kind 5, code -1, op 0 gives "kind5_codeminus1_op0". Rows
// must give distinct names, because gtest rejects duplicate parameter names.
std::string Name(const DisplayCase& c) {
  auto num = [](int32_t v) { return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v); };
  return "kind" + num(c.kind) + "_code" + num(c.code) + "_op" + std::to_string(c.operationKind);
}

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << Name(c); }

// Short aliases so that each table row fits on one line.
constexpr const char* D = "dumper.uir";
constexpr const char* U = "Utility.uir";
constexpr Shows R = Shows::ResultPanel;
constexpr Shows F = Shows::DescriptionPanel;
constexpr Shows N = Shows::Nothing;

// The same kind often expects different texts by code, and unnamed codes share one text. Kind 8
// codes 21, 3, 36 and -1 all expect "COMMAND : Command error". Kind 5 prints an unnamed code in
// hex, padded to eight places: -1 gives 0xffffffff and 16 gives "0x      10". Kind 0 code 0 picks
// resource 6 after a dump and resource 3 after an erase.
const DisplayCase kCases[] = {
    {0, 0, 0, R, D, 6, nullptr},
    {0, 0, 1, R, D, 3, nullptr},
    {1, 0, 0, R, U, 7, "Error during the download"},
    {2, 2, 0, F, U, 6, "FLASH DESCRIPTION : The file flash.txt not found"},
    {2, 11, 0, F, U, 6,
     "FLASH DESCRIPTION : Problem with parameter START_SECTOR_DESCRITPION in the file flash.txt"},
    {2, 16, 0, F, U, 6,
     "FLASH DESCRIPTION : There are too many flash description in the file flash.txt "},
    {2, 20, 0, F, U, 6, "FLASH DESCRIPTION : Not enough sector to download this software"},
    {2, 1, 0, F, U, 6, "FLASH DESCRIPTION : The file flash.txt problem"},
    {2, 21, 0, F, U, 6, "FLASH DESCRIPTION : The file flash.txt problem"},
    {3, 2, 0, F, U, 5, "There is no configuration file "},
    {3, 14, 0, F, U, 5, "Bad download type description in configuration file "},
    {3, 4, 0, F, U, 5, "There is a problem in configuration file "},
    {4, 2, 0, N, nullptr, 0, nullptr},
    {5, 2, 0, R, U, 8, "LIB_PC : The calculation of the file size create an error"},
    {5, 3, 0, R, U, 8, "LIB_PC : File not found"},
    {5, 4, 0, R, U, 8, "LIB_PC : The size of the SPM is too long"},
    {5, 5, 0, R, U, 8, "LIB_PC : Bad length when you want to convert Little - big indien"},
    {5, 6, 0, R, U, 8, "LIB_PC : Cannot write the output file"},
    {5, -1, 0, R, U, 8, "LIB_PC : Default error number _ 0xffffffff"},
    {5, 16, 0, R, U, 8, "LIB_PC : Default error number _ 0x      10"},
    {6, 2, 0, R, U, 1, "BOOT : The bootstrap (SPM) is not present on the disk"},
    {6, 3, 0, R, U, 1, "BOOT : The bootstrap (SPM) is too long"},
    {6, 4, 0, R, D, 5, nullptr},
    {6, 4, 1, R, D, 5, nullptr},
    {6, 7, 0, R, U, 1, "BOOT : BOOT FROM A PCF5087. Please select a project specific to a PCF5087"},
    {6, 8, 0, R, U, 1, "BOOT : The processor does not known, Acknowledge unknown"},
    {6, 9, 0, R, U, 1, "BOOT : Chip select requested is impossible"},
    {6, 10, 0, R, U, 1, "BOOT : Bad acknowledge receive from the mobile (Transmission problem)"},
    {6, 11, 0, R, U, 1, "BOOT : Problem with program in external RAM : StackPointer not set"},
    {6, 12, 0, R, U, 1, "BOOT : Bad acknowledgement during the identification of the flash"},
    {6, 13, 0, R, U, 1, "BOOT : Timeout during the flash identification"},
    {6, 14, 0, R, U, 1, "BOOT : The terminal GSM flash id is unknown"},
    {6, 15, 0, R, U, 1, "BOOT : The manufacturer of terminal GSM flash is unknown"},
    {6, 16, 0, R, U, 1, "BOOT : Problem during the boot sequence"},
    {6, 0, 0, R, U, 1, "BOOT : Problem during the boot sequence"},
    {6, 0x000A009D, 0, R, U, 1, "BOOT : Problem during the boot sequence"},
    {7, 2, 0, N, nullptr, 0, nullptr},
    {8, 2, 0, R, U, 3, "COMMAND : Bad command acknowledge "},
    {8, 7, 0, R, U, 3, "COMMAND : Bad change speed acknowledge "},
    {8, 8, 0, R, U, 3, "COMMAND : Bad change speed checksum "},
    {8, 9, 0, R, U, 3, "COMMAND : Speed control err "},
    {8, 10, 0, R, U, 3, "COMMAND : bad set PMU acknowledge "},
    {8, 11, 1, R, U, 3, "COMMAND : bad erase command acknowledge "},
    {8, 12, 1, R, U, 3, "COMMAND : Erase processing aborted "},
    {8, 13, 1, R, U, 3, "COMMAND : Erase processing failed "},
    {8, 14, 1, R, U, 3, "COMMAND : Erase processing failed DQ6 "},
    {8, 15, 1, R, U, 3, "COMMAND : Erase processing failed DQ6 bis"},
    {8, 16, 1, R, U, 3, "COMMAND : Erase processing default aborted"},
    {8, 17, 0, R, U, 3, "COMMAND : bad read command acknowledge "},
    {8, 18, 0, R, U, 3, "COMMAND : bad read command parameter"},
    {8, 19, 0, R, U, 3, "COMMAND : Checksum error during the read command "},
    {8, 20, 0, R, U, 3, "COMMAND : Switch off error"},
    {8, 22, 1, R, U, 3, "COMMAND : Bad NAND Format command err"},
    {8, 23, 0, R, U, 3, "COMMAND : Bad NAND Dump command err"},
    {8, 24, 0, R, U, 3, "NAND FILE OPEN ERR"},
    {8, 25, 0, R, U, 3, "Current active drive volume is invalidate"},
    {8, 26, 0, R, U, 3, "FFS FULL"},
    {8, 27, 0, R, U, 3, "File ID is invalidate"},
    {8, 28, 0, R, U, 3, "MAX OPEN FILES"},
    {8, 29, 0, R, U, 3, "File ID or NAME is NULL"},
    {8, 30, 0, R, U, 3, "Unknown NAND dump error"},
    {8, 31, 0, R, U, 3, "Path is invalidate"},
    {8, 32, 0, R, U, 3, "Pathname or length is invalidate"},
    {8, 33, 0, R, U, 3, "Not founded file name"},
    {8, 34, 0, R, U, 3, "File is not opened"},
    {8, 35, 0, R, U, 3, "File permission error"},
    {8, 21, 0, R, U, 3, "COMMAND : Command error"},
    {8, 3, 0, R, U, 3, "COMMAND : Command error"},
    {8, 36, 0, R, U, 3, "COMMAND : Command error"},
    {8, -1, 0, R, U, 3, "COMMAND : Command error"},
    {9, 0, 0, R, U, 7, "Problem : Bad acknowledge when the sector download start"},
    {10, 0, 0, R, U, 7, "Problem : Error during the sector donwload"},
    {11, 0, 0, R, U, 7, "Problem : Error acknowledge during the sector donwload"},
    {12, 0, 0, R, U, 7, "Problem : Bad checksum"},
    {13, 0, 1, R, U, 7, "Timeout during the download"},
    {14, 0, 0, N, nullptr, 0, nullptr},
    {-1, 0, 0, N, nullptr, 0, nullptr},
    {RESULT_STOPPED, 0, 0, N, nullptr, 0, nullptr},
};

// Combines the window fixture with one DisplayCase per test instance.
class ResultDisplay : public WindowTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ResultDisplay, ShowsItsPanelAndTextAndItsOkTakesItAway) {
  const DisplayCase& c = GetParam();
  // Set before the call, because the expected panel can depend on it (see kind 0 code 0 above).
  sg_DownloadContext.v_OperationKind = c.operationKind;
  // As after an operation: the panel that ran is locked.
  if (c.operationKind == 0) {
    LockDuringDumping();
  } else {
    chooseMenu(MENU_FLASH_ERASE);
    LockDuringErasing();
  }
  // A snapshot of the loaded panels, so the panel the call adds is found as the difference,
  // whatever handle it gets.
  const std::vector<int> before = ui->loadedPanels();

  dwl52_10DisplayResult(c.kind, c.code, 1);

  std::vector<int> added;
  for (int p : ui->loadedPanels()) {
    if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
  }
  // For Nothing rows, no panel may appear, and there is nothing to press.
  if (c.shows == Shows::Nothing) {
    EXPECT_TRUE(added.empty());
    return;
  }
  // An ASSERT, so that added[0] is never read when no panel, or more than one, appeared.
  ASSERT_EQ(added.size(), 1u);
  const int panel = added[0];
  EXPECT_TRUE(shown(panel));
  EXPECT_EQ(PanelFile(panel), c.file);
  EXPECT_EQ(PanelResource(panel), c.resource);
  if (c.text != nullptr) {
    EXPECT_EQ(shownText(panel, ERR_MESSAGE), c.text);
  } else if (c.resource == PANEL_TIMEOUT) {
    EXPECT_NE(ui->panelWindow(panel)->findChildren<QLabel*>().size(), 0);
  }

  // OK must unload the panel itself, whichever kind it is.
  press(panel, PANEL_OK);
  EXPECT_FALSE(ui->isPanelLoaded(panel));
  // The panel locked before the call, and a control on it that is usable only once the lock is
  // lifted.
  const int locked = c.operationKind == 0 ? dumper : v_PanelErase;
  const int probe = c.operationKind == 0 ? MAIN_DUMP_NOR : ERASE_GO;
  // A result panel's OK unlocks the panel that ran; a description panel's
  // OK only closes itself.
  EXPECT_EQ(usable(locked, probe), c.shows == Shows::ResultPanel);
}

// Uses Name so that each instance is reported as, for example,
// Table/ResultDisplay.ShowsItsPanelAndTextAndItsOkTakesItAway/kind6_code4_op0.
INSTANTIATE_TEST_SUITE_P(Table, ResultDisplay, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) {
                           return Name(info.param);
                         });

using ResultDisplayTest = WindowTest;

// A boot error with code 4 while the switch-on prompt is shown must unload the prompt and show the
// timeout panel instead.
TEST_F(ResultDisplayTest, TimeOutPanelReplacesTheSwitchOnPrompt) {
  v_PanelTurnOn = LoadPanel(0, kDumperUir, PANEL_TURN_ON);
  DisplayPanel(v_PanelTurnOn);
  dwl52_10DisplayResult(RESULT_BOOT_ERROR, 4, 1);
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTurnOn));
  ASSERT_TRUE(shown(v_PanelTimeout));
  // Every label is searched, because the test does not fix which label holds kBootTimeoutText.
  bool saysIt = false;
  for (QLabel* l : ui->panelWindow(v_PanelTimeout)->findChildren<QLabel*>()) {
    saysIt = saysIt || l->text() == QString::fromLatin1(kBootTimeoutText);
  }
  EXPECT_TRUE(saysIt);
}

// Three error panels are open at once. The timeout panel's OK must unload the command-error panel,
// leave the TFS file-error panel shown, and return the main panel to its idle dimming.
TEST_F(ResultDisplayTest, TimeoutOkClosesEveryOpenErrorPanelAndNothingElse) {
  LockDuringDumping();
  dwl52_10DisplayResult(RESULT_COMMAND_ERROR, 2, 1);
  dwl52_10DisplayResult(RESULT_BOOT_ERROR, 4, 1);
  dwl52_13DisplayTFSFileErr(3);
  // The handles are captured before the press, so the checks that follow look at the panels just
  // opened.
  const int tfs = v_PanelTFSFileErr;
  const int command = v_PanelCommandErr;

  press(v_PanelTimeout, PANEL_OK);
  EXPECT_FALSE(ui->isPanelLoaded(command));
  EXPECT_TRUE(shown(tfs));
  EXPECT_TRUE(shown(dumper));
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

// ShowResult must pick the success panel by the OperationKind passed to it. The global is
// deliberately set to the opposite value each time: NorDump runs with a global of 1 and still
// expects PANEL_DUMP_SUCCESSFUL.
TEST_F(ResultDisplayTest, TheWindowChoosesTheSuccessPanelByTheOperationItRan) {
  struct Case {
    OperationKind what;
    int32_t global;  // what v_OperationKind says, against the operation
    int resource;
  };
  const Case cases[] = {
      {OperationKind::NandAllFiles, 1, PANEL_DUMP_SUCCESSFUL},
      {OperationKind::NorDump, 1, PANEL_DUMP_SUCCESSFUL},
      {OperationKind::NandFormat, 0, PANEL_ERASE_SUCCESSFUL},
      {OperationKind::NorErase, 0, PANEL_ERASE_SUCCESSFUL},
  };
  for (const Case& c : cases) {
    // Labels any failure with the operation kind being tried.
    SCOPED_TRACE(static_cast<int>(c.what));
    sg_DownloadContext.v_OperationKind = c.global;
    const std::vector<int> before = ui->loadedPanels();
    ShowResult({RESULT_OK, 0}, c.what);
    std::vector<int> added;
    for (int p : ui->loadedPanels()) {
      if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(shown(added[0]));
    EXPECT_EQ(PanelResource(added[0]), c.resource);
    // Discards the panel so that the next iteration's difference starts from the same set of
    // loaded panels.
    DiscardPanel(added[0]);
  }
}

// Closing the success panel's window must unload it and unlock the main panel, exactly as its OK
// would.
TEST_F(ResultDisplayTest, CloseBoxOfAResultPanelActsAsItsOk) {
  LockDuringDumping();
  dwl52_10DisplayResult(RESULT_OK, 0, 1);
  const int panel = v_PanelSuccessful;
  ui->panelWindow(panel)->close();
  EXPECT_FALSE(ui->isPanelLoaded(panel));
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

}  // namespace
