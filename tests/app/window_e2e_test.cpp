// The window against the simulated handset on a pseudo-terminal, driven
// through its controls: a NOR dump, NOR erases in both modes, the NAND format.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/dump_output.h"
#include "tests/app/window_e2e_fixture.h"

namespace {

// The output file chosen on the main panel: the dump appends there, its
// result names it, and it is kept for the next run.
TEST_F(WindowEndToEnd, NorDumpAppendsToTheOutputFileChosen) {
  ASSERT_NO_FATAL_FAILURE(StartHandset());
  std::filesystem::create_directory("out");
  const std::string chosen = (std::filesystem::current_path() / "out" / "nor.bin").string();
  answerChooser(chosen);
  press(dumper, MAIN_CHOOSE_OUTPUT);
  EXPECT_EQ(sg_DumpOptions.output, chosen);
  EXPECT_EQ(shownText(dumper, MAIN_OUTPUT_FILE), chosen);
  enter(dumper, MAIN_END_SECTOR, 1);

  press(dumper, MAIN_DUMP_NOR);
  ASSERT_TRUE(shown(v_PanelSuccessful));
  EXPECT_EQ(ReadFileBytes(chosen), Slice(image, 0, 2 * kLargeSector));
  EXPECT_FALSE(std::filesystem::exists("dump.txt"));
  const std::string details = shownText(v_PanelSuccessful, RESULT_DETAILS);
  EXPECT_NE(details.find(chosen), std::string::npos) << details;
  press(v_PanelSuccessful, PANEL_OK);

  // A file of the work folder is kept by its name; another by its path.
  answerChooser((std::filesystem::current_path() / "mine.bin").string());
  press(dumper, MAIN_CHOOSE_OUTPUT);
  EXPECT_EQ(sg_DumpOptions.output, "mine.bin");
  EXPECT_EQ(shownText(dumper, MAIN_OUTPUT_FILE), "mine.bin  (in the work folder)");
  sg_DumpOptions = DumpOptions{};
  RestoreDumpOutput();
  EXPECT_EQ(sg_DumpOptions.output, "mine.bin");
  // Cancel changes nothing.
  answerChooser("");
  press(dumper, MAIN_CHOOSE_OUTPUT);
  EXPECT_EQ(sg_DumpOptions.output, "mine.bin");
}

TEST_F(WindowEndToEnd, NorDumpFromTheMainPanelEndsWithTheSuccessPanelAndTheRightFile) {
  ASSERT_NO_FATAL_FAILURE(StartHandset());
  choose(dumper, MAIN_SPEED, 1);
  enter(dumper, MAIN_END_SECTOR, 128);
  enter(dumper, MAIN_START_SECTOR, 125);

  press(dumper, MAIN_DUMP_NOR);

  ASSERT_TRUE(shown(v_PanelSuccessful));
  EXPECT_EQ(PanelResource(v_PanelSuccessful), PANEL_DUMP_SUCCESSFUL);
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTurnOn));
  // Sectors 125 and 126 are large, 127 and 128 the first small ones.
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(image, 125 * kLargeSector, 2 * kLargeSector +
                                                                             2 * kSmallSector));
  EXPECT_EQ(intOf(dumper, MAIN_PROGRESS_1), 100);
  EXPECT_EQ(intOf(dumper, MAIN_PROGRESS_2), 100);
  EXPECT_EQ(intOf(dumper, MAIN_FLASH_OFFSET), static_cast<int>(127 * kLargeSector + kSmallSector));
  EXPECT_FALSE(usable(dumper, MAIN_DUMP_NOR));
  EXPECT_TRUE(popups.empty());
  // The file's full path, its bytes, the range with its flash addresses, the time.
  const std::string details = shownText(v_PanelSuccessful, RESULT_DETAILS);
  for (const std::string& part :
       {(std::filesystem::current_path() / "dump.txt").string(), std::string("147456 bytes"),
        std::string("sectors 125 to 128, flash 0x027D0000 to 0x027F3FFF, 144 KiB"),
        std::string("Took 0:0")}) {
    EXPECT_NE(details.find(part), std::string::npos) << part << " not in: " << details;
  }

  press(v_PanelSuccessful, PANEL_OK);
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
  EXPECT_EQ(intOf(dumper, MAIN_PROGRESS_1), 0);
  EXPECT_EQ(intOf(dumper, MAIN_FLASH_OFFSET), 0);
}

// The operator stops a dump in its middle: the dump ends at the next block,
// the file keeps whole blocks only, and the panel says so; the port is free
// for the next operation.
TEST_F(WindowEndToEnd, StopMidDumpKeepsWholeBlocksAndSaysStopped) {
  ASSERT_NO_FATAL_FAILURE(StartHandset());
  enter(dumper, MAIN_END_SECTOR, 3);
  std::filesystem::remove("dump.txt");
  bool readable = false;
  std::string figures;
  when([this] { return intOf(dumper, MAIN_PROGRESS_2) >= 25; },
       [&] {
         readable = usable(dumper, MAIN_PROGRESS_1) && usable(dumper, MAIN_PROGRESS_2) &&
                    usable(dumper, MAIN_FLASH_OFFSET) && usable(dumper, MAIN_STOP) &&
                    !usable(dumper, MAIN_DUMP_NOR) && !usable(dumper, MAIN_COM_PORT);
         figures = shownText(dumper, MAIN_FIGURES);
         press(dumper, MAIN_STOP);
       });
  press(dumper, MAIN_DUMP_NOR);

  EXPECT_TRUE(readable);
  EXPECT_NE(figures.find(" of 256 KiB"), std::string::npos) << figures;
  EXPECT_NE(figures.find("sector "), std::string::npos) << figures;
  ASSERT_TRUE(shown(v_PanelStopped));
  EXPECT_EQ(shownText(v_PanelStopped, STOPPED_MESSAGE), "Stopped");
  const Bytes kept = ReadFileBytes("dump.txt");
  ASSERT_GT(kept.size(), 0u);
  EXPECT_LT(kept.size(), 4 * kLargeSector);
  EXPECT_EQ(kept.size() % kSmallSector, 0u);
  EXPECT_EQ(kept, Slice(image, 0, kept.size()));
  const std::string details = shownText(v_PanelStopped, RESULT_DETAILS);
  EXPECT_NE(details.find(std::to_string(kept.size()) + " bytes"), std::string::npos) << details;
  EXPECT_NE(details.find("whole blocks of flash 0x02000000 to "), std::string::npos) << details;
  EXPECT_NE(shownText(dumper, MAIN_LOG).find("Result: Stopped"), std::string::npos);
  // The resume record stays true: the Stopped panel offers to go on.
  EXPECT_TRUE(std::filesystem::exists("dump.txt.resume"));
  EXPECT_TRUE(usable(v_PanelStopped, RESULT_RESUME));

  press(v_PanelStopped, PANEL_OK);
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
  EXPECT_EQ(DumpThroughThePanel(0, 0), Slice(image, 0, kLargeSector));
}

// A handset that never wakes: Stop during the wait ends the wait, with
// nothing written and the line free for the next operation.
TEST_F(WindowEndToEnd, StopDuringTheBootWaitOnARealLine) {
  ASSERT_NO_FATAL_FAILURE(StartHandset({"--silent-from", "wakeup"}));
  std::filesystem::remove("dump.txt");
  when([this] {
         return v_PanelTurnOn > 0 && ui->isPanelLoaded(v_PanelTurnOn) &&
                shownText(v_PanelTurnOn, TURN_ON_STAGE).rfind("Waiting for the handset", 0) == 0;
       },
       [this] {
         // At the next pump: inside the serial layer's wait for the boot ROM.
         when([] { return true; }, [this] { press(v_PanelTurnOn, TURN_ON_STOP); });
       });
  press(dumper, MAIN_DUMP_NOR);

  ASSERT_TRUE(shown(v_PanelStopped));
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelTimeout));
  EXPECT_NE(shownText(v_PanelStopped, RESULT_DETAILS)
                .find("Ended while waiting for the handset to switch on."),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("dump.txt"));
  press(v_PanelStopped, PANEL_OK);

  ASSERT_NO_FATAL_FAILURE(StartHandset());
  EXPECT_EQ(DumpThroughThePanel(2, 2), Slice(image, 2 * kLargeSector, kLargeSector));
}

// The main panel's close box during a dump asks; the answer decides.
TEST_F(WindowEndToEnd, CloseBoxDuringADumpAsksWhetherToStop) {
  ASSERT_NO_FATAL_FAILURE(StartHandset());
  enter(dumper, MAIN_END_SECTOR, 1);
  for (bool stop : {false, true}) {
    std::filesystem::remove("dump.txt");
    questions.clear();
    answerQuestions = stop;
    when([this] { return intOf(dumper, MAIN_PROGRESS_2) >= 10; },
         [this] { ui->panelWindow(dumper)->close(); });
    press(dumper, MAIN_DUMP_NOR);

    ASSERT_EQ(questions.size(), 1u) << stop;
    EXPECT_EQ(questions[0].first, "Stop the operation?");
    EXPECT_TRUE(cancelIsDefault);
    EXPECT_TRUE(shown(dumper));
    const int result = stop ? v_PanelStopped : v_PanelSuccessful;
    ASSERT_TRUE(shown(result)) << stop;
    EXPECT_EQ(ReadFileBytes("dump.txt").size() < 2 * kLargeSector, stop);
    press(result, PANEL_OK);
  }
}

// A line lost in the middle of a dump: the command's own text first, then
// where the dump ended and the whole blocks it kept.
TEST_F(WindowEndToEnd, DroppedLineTellsWhereTheDumpEndedAndWhatItKept) {
  ASSERT_NO_FATAL_FAILURE(StartHandset({"--drop-after-block", "5"}));
  enter(dumper, MAIN_END_SECTOR, 1);
  std::filesystem::remove("dump.txt");
  press(dumper, MAIN_DUMP_NOR);

  int panel = 0;
  for (int p : {v_PanelCommandErr, v_PanelGenericErr, v_PanelLibPCErr}) {
    if (p > 0 && shown(p)) panel = p;
  }
  ASSERT_NE(panel, 0) << "no error panel";
  const std::string message = shownText(panel, ERR_MESSAGE);
  EXPECT_FALSE(message.empty());
  const Bytes kept = ReadFileBytes("dump.txt");
  EXPECT_EQ(kept, Slice(image, 0, kept.size()));
  const std::string details = shownText(panel, RESULT_DETAILS);
  char where[80];
  std::snprintf(where, sizeof where, "Ended at the block at flash 0x%08zX",
                0x02000000 + kept.size());
  EXPECT_NE(details.find(where), std::string::npos) << details;
  EXPECT_NE(details.find(std::to_string(kept.size()) + " bytes"), std::string::npos) << details;
}

// After a dropped line the result panel offers Resume; with the handset back
// it continues at the first missing block, and dump.txt ends up holding
// exactly the chosen range.
TEST_F(WindowEndToEnd, ResumeAfterADroppedLineGivesTheExactImageRange) {
  ASSERT_NO_FATAL_FAILURE(StartHandset({"--drop-after-block", "5"}));
  enter(dumper, MAIN_END_SECTOR, 1);
  std::filesystem::remove("dump.txt");
  press(dumper, MAIN_DUMP_NOR);
  int panel = 0;
  for (int p : {v_PanelCommandErr, v_PanelGenericErr, v_PanelLibPCErr}) {
    if (p > 0 && shown(p)) panel = p;
  }
  ASSERT_NE(panel, 0) << "no error panel";
  ASSERT_TRUE(usable(panel, RESULT_RESUME));
  const size_t keptBefore = ReadFileBytes("dump.txt").size();
  ASSERT_GT(keptBefore, 0u);
  ASSERT_TRUE(sim->WaitForExit(HandsetSim::kExitLimit));

  // The handset back on the line; the panel is still locked.
  ASSERT_NO_FATAL_FAILURE(StartSim({}));
  press(panel, RESULT_RESUME);

  EXPECT_FALSE(ui->isPanelLoaded(panel));
  ASSERT_TRUE(shown(v_PanelSuccessful));
  EXPECT_EQ(ReadFileBytes("dump.txt"), Slice(image, 0, 2 * kLargeSector));
  EXPECT_FALSE(std::filesystem::exists("dump.txt.resume"));
  press(v_PanelSuccessful, PANEL_OK);
  EXPECT_EQ(dimmedControls(dumper), kIdleDimmed);
}

// A block that fails its checksum once is read again: the log tells the
// retry and the dump still holds the exact bytes.
TEST_F(WindowEndToEnd, ARetryShowsInTheLogAndTheDumpIsWhole) {
  ASSERT_NO_FATAL_FAILURE(StartHandset({"--bad-checksum-block", "3:1"}));
  const Bytes dump = DumpThroughThePanel(0, 0);
  EXPECT_EQ(dump, Slice(image, 0, kLargeSector));
  EXPECT_NE(shownText(dumper, MAIN_LOG).find("Retry 2 of 3: block at flash 0x"), std::string::npos)
      << shownText(dumper, MAIN_LOG);
}

TEST_F(WindowEndToEnd, RangeEraseClearsExactlyTheChosenSectors) {
  ASSERT_NO_FATAL_FAILURE(StartHandset());
  chooseMenu(MENU_FLASH_ERASE);
  press(v_PanelErase, ERASE_MODE, 1);
  enter(v_PanelErase, ERASE_END_SECTOR, 3);
  enter(v_PanelErase, ERASE_START_SECTOR, 2);
  ASSERT_EQ(sg_DownloadContext.v_EraseStartSector, 2);
  ASSERT_EQ(sg_DownloadContext.v_EraseEndSector, 3);

  EraseThroughThePanel();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].second.find("sectors 2 to 3, flash 0x02020000 to 0x0203FFFF, 128 KiB"),
            std::string::npos);

  // The log: port and device, flash identity, rate, each sector, the result;
  // the same lines in dumper.log.
  std::ifstream logFile("dumper.log");
  std::stringstream logText;
  logText << logFile.rdbuf();
  for (const std::string& line :
       {"Port COM7 (" + sim->line() + ") open", std::string("Flash identity: manufacturer 0x89, device 0x18"),
        std::string("Link up at "), std::string("Sector 2 erased (flash 0x02020000 to 0x0202FFFF)"),
        std::string("Sector 3 erased"), std::string("Result: done")}) {
    EXPECT_NE(shownText(dumper, MAIN_LOG).find(line), std::string::npos) << line;
    EXPECT_NE(logText.str().find(line), std::string::npos) << line;
  }

  const Bytes dump = DumpThroughThePanel(0, 4);
  ASSERT_EQ(dump.size(), 5 * kLargeSector);
  EXPECT_EQ(Slice(dump, 0, 2 * kLargeSector), Slice(image, 0, 2 * kLargeSector));
  EXPECT_EQ(Slice(dump, 2 * kLargeSector, 2 * kLargeSector), Bytes(2 * kLargeSector, kErased));
  EXPECT_EQ(Slice(dump, 4 * kLargeSector, kLargeSector), Slice(image, 4 * kLargeSector, kLargeSector));
}

TEST_F(WindowEndToEnd, WholeFlashEraseAsTheErasePanelOpensKeepsTheLastTwoSectors) {
  ASSERT_NO_FATAL_FAILURE(StartHandset());
  // The panel opens on "whole flash"; the operator erases without touching it.
  chooseMenu(MENU_FLASH_ERASE);
  EraseThroughThePanel();

  const Bytes dump = DumpThroughThePanel(261, 269);
  ASSERT_EQ(dump.size(), kLargeSector + 8 * kSmallSector);
  EXPECT_EQ(Slice(dump, 0, kLargeSector + 6 * kSmallSector),
            Bytes(kLargeSector + 6 * kSmallSector, kErased));
  EXPECT_EQ(Slice(dump, kLargeSector + 6 * kSmallSector, 2 * kSmallSector),
            Slice(image, kLastSmallSectorsOffset + 6 * kSmallSector, 2 * kSmallSector));
  EXPECT_EQ(DumpThroughThePanel(0, 0), Bytes(kLargeSector, kErased));
  EXPECT_TRUE(popups.empty());
}

TEST_F(WindowEndToEnd, FormatShowsTheEraseSuccessfulPanel) {
  ASSERT_NO_FATAL_FAILURE(StartHandset());
  chooseMenu(MENU_FLASH_ERASE);
  press(v_PanelErase, ERASE_FORMAT);
  ASSERT_TRUE(shown(v_EraseSuccessful));
  EXPECT_TRUE(popups.empty());
  press(v_EraseSuccessful, PANEL_OK);
  EXPECT_TRUE(usable(v_PanelErase, ERASE_FORMAT));
}

// A format whose set-up fails is told as "Format error3" and then by the
// command-error panel, never by the erase-successful panel.
TEST_F(WindowEndToEnd, FormatWithAFailedSetUpShowsTheCommandError) {
  ASSERT_NO_FATAL_FAILURE(StartHandset({"--bad-ack", "speed"}));
  chooseMenu(MENU_FLASH_ERASE);
  press(v_PanelErase, ERASE_FORMAT);

  EXPECT_EQ(popups, (std::vector<Popup>{{"ERROR", "Format error3"}}));
  EXPECT_EQ(v_EraseSuccessful, 0);
  ASSERT_TRUE(shown(v_PanelCommandErr));
  // The speed command's acknowledge is the one that went wrong.
  EXPECT_EQ(shownText(v_PanelCommandErr, ERR_MESSAGE), "COMMAND : Bad command acknowledge ");
  press(v_PanelCommandErr, PANEL_OK);
  EXPECT_TRUE(usable(v_PanelErase, ERASE_FORMAT));
}

TEST_F(WindowEndToEnd, FormatRefusedByTheHandsetShowsTheFormatCommandError) {
  ASSERT_NO_FATAL_FAILURE(StartHandset({"--bad-ack", "nand-erase"}));
  chooseMenu(MENU_FLASH_ERASE);
  press(v_PanelErase, ERASE_FORMAT);

  EXPECT_EQ(v_EraseSuccessful, 0);
  ASSERT_TRUE(shown(v_PanelCommandErr));
  EXPECT_EQ(shownText(v_PanelCommandErr, ERR_MESSAGE), "COMMAND : Bad NAND Format command err");
  for (const Popup& p : popups) EXPECT_NE(p.second, "Format error3");
}

}  // namespace
