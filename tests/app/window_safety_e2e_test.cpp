// The window keeps outputs safe as dumper-cli does, against the simulated
// handset: a dump into dump.txt while an interrupted dump waits asks first
// (Resume, Start over, Cancel), a record that proves nothing is said and
// left alone, a run refused before the boot says why in a pop-up, and a
// stop during an erase is no failure.
#include <filesystem>
#include <string>

#include "ops/resume_record.h"
#include "platform/output_lock.h"
#include "tests/app/window_e2e_fixture.h"

namespace {

class WindowSafety : public WindowEndToEnd {
 protected:
  // A dump of sectors 0 and 1 after `earlier` whose third block fails at
  // every try: two blocks kept, the record beside them, the panel given back.
  void InterruptedDump(const Bytes& earlier = {}) {
    WriteFileBytes("dump.txt", earlier);
    ASSERT_NO_FATAL_FAILURE(StartHandset({"--bad-checksum-block", "2"}));
    enter(dumper, MAIN_END_SECTOR, 1);
    enter(dumper, MAIN_START_SECTOR, 0);
    press(dumper, MAIN_DUMP_NOR);
    ASSERT_TRUE(shown(v_PanelCommandErr));
    press(v_PanelCommandErr, PANEL_OK);
    ASSERT_EQ(ReadFileBytes("dump.txt"), Concat(earlier, Slice(image, 0, 2 * kSmallSector)));
    ASSERT_TRUE(std::filesystem::exists("dump.txt.resume"));
    ASSERT_EQ(dimmedControls(dumper), kIdleDimmed);
  }
  static Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  bool asking() const { return v_PanelPendingDump > 0 && shown(v_PanelPendingDump); }
};

TEST_F(WindowSafety, ADumpWhileAnInterruptedOneWaitsAsksFirstAndCancelChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(InterruptedDump());
  const Bytes kept = ReadFileBytes("dump.txt");
  const std::string record = ReadFileText("dump.txt.resume");

  press(dumper, MAIN_DUMP_NOR);
  ASSERT_TRUE(asking());
  const std::string text = shownText(v_PanelPendingDump, PENDING_MESSAGE);
  for (const std::string part : {"dump.txt holds the first 2 of 16 blocks (16 KiB) of an interrupted dump of sectors "
                                 "0 to 1, as its record dump.txt.resume proves.",
                                 "Start over removes its 16384 bytes from dump.txt, then dumps sectors 0 to 1 "
                                 "afresh."}) {
    EXPECT_NE(text.find(part), std::string::npos) << text;
  }
  EXPECT_TRUE(usable(v_PanelPendingDump, PENDING_RESUME));
  EXPECT_TRUE(usable(v_PanelPendingDump, PENDING_START_OVER));
  // Nothing starts behind the question.
  EXPECT_FALSE(usable(dumper, MAIN_DUMP_NOR));

  press(v_PanelPendingDump, PENDING_CANCEL);
  EXPECT_FALSE(asking());
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
  EXPECT_EQ(ReadFileBytes("dump.txt"), kept);
  EXPECT_EQ(ReadFileText("dump.txt.resume"), record);
  EXPECT_TRUE(popups.empty());
}

TEST_F(WindowSafety, ResumeFromTheQuestionEndsWithTheExactRange) {
  ASSERT_NO_FATAL_FAILURE(InterruptedDump());
  ASSERT_NO_FATAL_FAILURE(StartSim({}));
  press(dumper, MAIN_DUMP_NOR);
  ASSERT_TRUE(asking());
  press(v_PanelPendingDump, PENDING_RESUME);
  EXPECT_FALSE(asking());
  ASSERT_TRUE(shown(v_PanelSuccessful));
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(image, 0, 2 * kLargeSector));
  EXPECT_FALSE(std::filesystem::exists("dump.txt.resume"));
  press(v_PanelSuccessful, PANEL_OK);
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

// Start over removes only what the record proves to be the interrupted
// dump's, and dumps the range the panel now shows.
TEST_F(WindowSafety, StartOverRemovesTheInterruptedBlocksAndDumpsThePanelsRange) {
  const Bytes earlier(1000, 0x3C);
  ASSERT_NO_FATAL_FAILURE(InterruptedDump(earlier));
  ASSERT_NO_FATAL_FAILURE(StartSim({}));
  enter(dumper, MAIN_END_SECTOR, 3);
  enter(dumper, MAIN_START_SECTOR, 3);
  press(dumper, MAIN_DUMP_NOR);
  ASSERT_TRUE(asking());
  EXPECT_NE(shownText(v_PanelPendingDump, PENDING_MESSAGE).find("then dumps sector 3 afresh"), std::string::npos);
  press(v_PanelPendingDump, PENDING_START_OVER);
  ASSERT_TRUE(shown(v_PanelSuccessful));
  EXPECT_EQ(ReadFileBytes("dump.txt"), Concat(earlier, Slice(image, 3 * kLargeSector, kLargeSector)));
  EXPECT_FALSE(std::filesystem::exists("dump.txt.resume"));
  press(v_PanelSuccessful, PANEL_OK);
}

// A kept block that changed: the record proves nothing, neither answer is
// offered, and both files stay as they are.
TEST_F(WindowSafety, ARecordThatDoesNotProveItsBlocksIsSaidAndLeftAlone) {
  ASSERT_NO_FATAL_FAILURE(InterruptedDump());
  Bytes changed = ReadFileBytes("dump.txt");
  changed[100] ^= 0x01;
  WriteFileBytes("dump.txt", changed);
  press(dumper, MAIN_DUMP_NOR);
  EXPECT_FALSE(asking());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_NE(popups[0].second.find("are not those its resume record proves"), std::string::npos)
      << popups[0].second;
  EXPECT_NE(popups[0].second.find("remove dump.txt.resume"), std::string::npos) << popups[0].second;
  EXPECT_EQ(ReadFileBytes("dump.txt"), changed);
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

// What the runner refuses before the boot comes as a pop-up that says why,
// with nothing sent and the panel given back at once.
TEST_F(WindowSafety, ARunRefusedBeforeTheBootSaysWhyInAPopUp) {
  ASSERT_NO_FATAL_FAILURE(StartHandset());
  {
    OutputLock otherRun;
    ASSERT_EQ(otherRun.Hold("dump.txt"), HoldStatus::Held);
    press(dumper, MAIN_DUMP_NOR);
  }
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].first, "Not started");
  EXPECT_NE(popups[0].second.find("dump.txt is being written by another dumper"), std::string::npos)
      << popups[0].second;
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTurnOn));
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);

  WriteFileText("tfs.cfg", "");
  press(dumper, MAIN_DUMP_NAND_ALL);
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_NE(popups[1].second.find("lists no file"), std::string::npos) << popups[1].second;
  EXPECT_FALSE(std::filesystem::exists("TFS_Files.txt"));
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

// Stopped while the handset erases a sector: no ERROR pop-up, and the
// Stopped panel says where the erase stopped and what is erased.
TEST_F(WindowSafety, AStopDuringAnEraseIsNoFailure) {
  ASSERT_NO_FATAL_FAILURE(StartHandset({"--silent-from", "erase:2"}));
  chooseMenu(MENU_FLASH_ERASE);
  press(v_PanelErase, ERASE_MODE, 1);
  enter(v_PanelErase, ERASE_END_SECTOR, 9);
  enter(v_PanelErase, ERASE_START_SECTOR, 3);
  when([this] { return shownText(v_PanelErase, ERASE_FIGURES).find("sector 5") != std::string::npos; },
       [this] { press(dumper, MAIN_STOP); });
  press(v_PanelErase, ERASE_GO);

  EXPECT_TRUE(popups.empty()) << popups.front().second;
  ASSERT_TRUE(shown(v_PanelStopped));
  const std::string details = shownText(v_PanelStopped, RESULT_DETAILS);
  EXPECT_NE(details.find("The erase was stopped at sector 5 (flash offset 0x050000, address 0x02050000), which "
                         "may be partly erased; sectors 3 to 4 before it are erased."),
            std::string::npos)
      << details;
  press(v_PanelStopped, PANEL_OK);
}

}  // namespace
