// Which controls an operator can reach in each state: idle, dumping, with the
// erase panel open, erasing, and after the result is acknowledged.
#include <QRadioButton>
#include <algorithm>

#include "tests/app/window_fixture.h"

namespace {

std::vector<int> Sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The dump's lock leaves the progress controls (2, 3, 8) and their labels
// (18, 20, 25) readable; Stop (30) is dimmed until an operation runs it.
// The controls added beside the port number and the dump button go with them.
const std::vector<int> kWithThePort = {MAIN_DEVICE, MAIN_CHOOSE_FOLDER, MAIN_CHOOSE_OUTPUT};
std::vector<int> AndWithThePort(std::vector<int> ids) {
  ids.insert(ids.end(), kWithThePort.begin(), kWithThePort.end());
  return Sorted(ids);
}
const std::vector<int> kDimmedWhileDumping =
    AndWithThePort({4, 5, 13, 10, 14, 15, 7, 6, 9, 12, 24, 16, 27, 11, 22, 23, 21, MAIN_STOP});
const std::vector<int> kDimmedBesideErasePanel =
    AndWithThePort({4, 5, 13, 10, 14, 18, 15, 7, 6, 2, 3, 19, 16, 8, 9, 20, 25, MAIN_STOP});
// Beside the erase panel during an erase: the NAND dump buttons go too.
const std::vector<int> kDimmedBesideErasing =
    AndWithThePort({4, 5, 13, 10, 14, 18, 15, 7, 6, 2, 3, 19, 16, 8, 9, 20, 25, 11, 12, 21, MAIN_STOP});

using LockingTest = WindowTest;

TEST_F(LockingTest, DumpLockDimsExactlyItsControlsAndTakesTheMenuBar) {
  LockDuringDumping();
  EXPECT_EQ(dimmedControls(dumper), kDimmedWhileDumping);
  EXPECT_EQ(ui->menuItem(v_MenuBarHandle, MENU_FLASH_ERASE), nullptr);

  UnlockAfterDump();
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
  QAction* erase = ui->menuItem(v_MenuBarHandle, MENU_FLASH_ERASE);
  ASSERT_NE(erase, nullptr);
  EXPECT_TRUE(erase->isEnabled());
}

TEST_F(LockingTest, ErasePanelOpensInWholeFlashModeBesideAPartlyDimmedMainPanel) {
  chooseMenu(MENU_FLASH_ERASE);
  ASSERT_TRUE(shown(v_PanelErase));
  EXPECT_EQ(dimmedControls(dumper), kDimmedBesideErasePanel);
  EXPECT_EQ(ui->menuItem(v_MenuBarHandle, MENU_FLASH_ERASE), nullptr);
  EXPECT_EQ(intOf(v_PanelErase, ERASE_MODE), 0);
  EXPECT_EQ(dimmedControls(v_PanelErase),
            Sorted({ERASE_START_SECTOR, ERASE_END_SECTOR, ERASE_RANGE_HINT}));

  press(v_PanelErase, ERASE_EXIT);
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelErase));
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
  EXPECT_NE(ui->menuItem(v_MenuBarHandle, MENU_FLASH_ERASE), nullptr);
}

// A NAND dump started from the main panel while the erase panel is open: the
// erase panel cannot be closed under it, and its end gives back the panels as
// the open erase panel has them, not a fully enabled main panel.
TEST_F(LockingTest, DumpBesideTheErasePanelKeepsBothPanelsAsTheyWere) {
  chooseMenu(MENU_FLASH_ERASE);
  ASSERT_TRUE(usable(dumper, MAIN_DUMP_NAND_FILE));

  LockDuringDumping();
  for (int id : {MAIN_DUMP_NOR, MAIN_QUIT, MAIN_COM_PORT, MAIN_DUMP_NAND_FILE}) {
    EXPECT_FALSE(usable(dumper, id)) << id;
  }
  for (int id : {ERASE_GO, ERASE_FORMAT, ERASE_EXIT, ERASE_MODE}) {
    EXPECT_FALSE(usable(v_PanelErase, id)) << id;
  }
  ui->panelWindow(v_PanelErase)->close();
  EXPECT_TRUE(shown(v_PanelErase));

  UnlockAfterDump();
  EXPECT_EQ(dimmedControls(dumper), kDimmedBesideErasePanel);
  EXPECT_EQ(ui->menuItem(v_MenuBarHandle, MENU_FLASH_ERASE), nullptr);
  EXPECT_EQ(dimmedControls(v_PanelErase),
            Sorted({ERASE_START_SECTOR, ERASE_END_SECTOR, ERASE_RANGE_HINT}));

  press(v_PanelErase, ERASE_EXIT);
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
  EXPECT_NE(ui->menuItem(v_MenuBarHandle, MENU_FLASH_ERASE), nullptr);
}

struct EraseLockCase {
  const char* what;
  int mode;
  std::vector<int> dimmedWhileErasing;
  std::vector<int> dimmedAfter;
};

void PrintTo(const EraseLockCase& c, std::ostream* os) { *os << c.what; }

class EraseLocking : public WindowTest, public ::testing::WithParamInterface<EraseLockCase> {};

TEST_P(EraseLocking, DimsTheButtonsAndTheRangeOnlyInRangeMode) {
  const EraseLockCase& c = GetParam();
  chooseMenu(MENU_FLASH_ERASE);
  press(v_PanelErase, ERASE_MODE, static_cast<size_t>(c.mode));
  ASSERT_EQ(sg_DownloadContext.v_EraseMode, c.mode);

  LockDuringErasing();
  EXPECT_EQ(dimmedControls(v_PanelErase), Sorted(c.dimmedWhileErasing));
  EXPECT_EQ(dimmedControls(dumper), kDimmedBesideErasing);
  // Nothing on the main panel can start a dump while the erase runs.
  for (int id : {MAIN_DUMP_NOR, MAIN_DUMP_NAND_FILE, MAIN_DUMP_NAND_PATH, MAIN_DUMP_NAND_ALL}) {
    EXPECT_FALSE(usable(dumper, id)) << id;
  }
  // Nor can the erase panel be closed under it.
  ui->panelWindow(v_PanelErase)->close();
  EXPECT_TRUE(shown(v_PanelErase));

  UnlockAfterErasing();
  EXPECT_EQ(dimmedControls(v_PanelErase), Sorted(c.dimmedAfter));
  EXPECT_EQ(dimmedControls(dumper), kDimmedBesideErasePanel);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EraseLocking,
    ::testing::Values(
        EraseLockCase{"WholeFlash", 0, {2, 3, 4, 12, 9, 7, 6, 13}, {7, 6, 13}},
        EraseLockCase{"SectorRange", 1, {2, 3, 4, 12, 9, 7, 6, 13}, {}}),
    [](const ::testing::TestParamInfo<EraseLockCase>& info) { return info.param.what; });

}  // namespace
