// The work folder: the three files' checks in plain words, the folder
// chosen on the main panel and kept for the next run, and the operations
// reading there.
#include <QSettings>
#include <filesystem>

#include "app/remembered_settings.h"
#include "app/work_folder.h"
#include "desc/flash_description.h"
#include "support/scripted_serial.h"
#include "support/work_dir.h"
#include "tests/app/window_fixture.h"

namespace {

namespace fs = std::filesystem;

// The checks come back in a fixed order (bootstrap, flash list, TFS list), so each case states the
// words for all three files, missing ones included.
TEST(WorkFolderChecks, EachFileFoundOrWhatIsWrongWithIt) {
  ScopedWorkDir dir;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> words;  // dwl87.spm, flash.txt, tfs.cfg
  };
  const std::string spmMissing = "missing: copy here the bootstrap from the handset maker's service files";
  const std::string flashMissing = "missing: the list of flash chips, which no operation needs";
  const std::string tfsMissing = "missing: only \"Dump all files of tfs.cfg\" needs it";
  // The last case writes 65536 bytes, one more than the 65535 a bootstrap may hold, to land just
  // past the limit.
  const Case cases[] = {
      {"none there", [] {}, {spmMissing, flashMissing, tfsMissing}},
      {"all there",
       [] {
         // These sizes exercise both forms of the wording: 8192 bytes and 2 bytes, but 1 byte.
         WriteFileBytes("dwl87.spm", std::vector<uint8_t>(8192, 1));
         WriteFileText("flash.txt", "x");
         WriteFileText("tfs.cfg", "yz");
       },
       {"found (8192 bytes)", "found (1 byte)", "found (2 bytes)"}},
      {"wrong things",
       [] {
         // A folder under the bootstrap's name and an empty flash.txt are each named for what is
         // wrong with them, not reported missing.
         fs::create_directory("dwl87.spm");
         WriteFileText("flash.txt", "");
       },
       {"is a folder, not a file", "is empty", tfsMissing}},
      {"a bootstrap too large",
       [] { WriteFileBytes("dwl87.spm", std::vector<uint8_t>(65536, 1)); },
       {"holds 65536 bytes, more than the 65535 a bootstrap may have", flashMissing, tfsMissing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all also clears a folder, which the "wrong things" case leaves behind under the
    // bootstrap's name.
    for (const char* name : {"dwl87.spm", "flash.txt", "tfs.cfg"}) fs::remove_all(name);
    c.arrange();
    std::vector<std::string> words;
    // The files are written by relative name but checked through dir.path(), so this relies on the
    // ScopedWorkDir being the current folder.
    for (const WorkFileCheck& check : CheckWorkFolder(dir.path())) words.push_back(WorkFileWords(check));
    EXPECT_EQ(words, c.words);
  }
}

// A FIFO named like the bootstrap is never opened: the check would hang.
TEST(WorkFolderChecks, APipeIsNamedNotOpened) {
  ScopedWorkDir dir;
  // A FIFO can be made with no reader; index 0 is the bootstrap's check.
  ASSERT_EQ(::mkfifo("dwl87.spm", 0600), 0);
  EXPECT_EQ(WorkFileWords(CheckWorkFolder(dir.path())[0]), "is not a plain file (a pipe or a device)");
}

class WorkFolderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Clearing the kept settings before RestoreWorkFolder means a folder chosen in an earlier test
    // cannot move where this one starts.
    QSettings(QStringLiteral("Tavrel"), QStringLiteral("Tavrel Dumper")).clear();
    fs::create_directory(dir.path() + "/bench");
    // canonical resolves links in the temporary path, so it compares equal to current_path once
    // the folder is entered.
    chosen = fs::canonical(dir.path() + "/bench").string();
    RestoreWorkFolder();
  }
  // An empty path makes the chooser reject, so false stands for the operator's Cancel.
  void answerChooser(bool accept) { WindowTest::answerChooser(accept ? chosen : std::string()); }

  ScopedWorkDir dir;
  std::string chosen;
};

TEST_F(WorkFolderTest, TheMainPanelShowsTheFolderAndItsFilesBeforeAnythingStarts) {
  WriteFileBytes("dwl87.spm", std::vector<uint8_t>(100, 1));
  // The bootstrap was written after SetUp filled the panel, so the panel is refreshed here.
  ShowWorkFolder();
  EXPECT_EQ(shownText(dumper, MAIN_WORK_FOLDER), fs::current_path().string());
  EXPECT_EQ(shownText(dumper, MAIN_SPM_STATE), "found (100 bytes)");
  // rfind with position 0 returns 0 only when the text starts with the prefix.
  EXPECT_EQ(shownText(dumper, MAIN_FLASH_TXT_STATE).rfind("missing: ", 0), 0u);
  EXPECT_EQ(shownText(dumper, MAIN_TFS_STATE).rfind("missing: ", 0), 0u);
}

TEST_F(WorkFolderTest, AChosenFolderIsWorkedInAndKeptForTheNextRun) {
  fs::copy_file(std::string(DUMPER_SOURCE_DIR) + "/examples/flash.txt", chosen + "/flash.txt");
  // Zeroing the count first means a count above zero afterwards can only come from reading
  // flash.txt again.
  vg_FlashDescritpion.NbFlash = 0;
  answerChooser(true);
  press(dumper, MAIN_CHOOSE_FOLDER);
  EXPECT_EQ(fs::current_path().string(), chosen);
  EXPECT_EQ(shownText(dumper, MAIN_WORK_FOLDER), chosen);
  EXPECT_EQ(shownText(dumper, MAIN_FLASH_TXT_STATE).rfind("found (", 0), 0u);
  // flash.txt is read again from there.
  EXPECT_GT(vg_FlashDescritpion.NbFlash, 0);

  // The next run starts elsewhere and comes back to it.
  fs::current_path(dir.path());
  // Leaving for the temporary folder stands for a fresh run; restoring must come back to the
  // chosen folder.
  RestoreWorkFolder();
  EXPECT_EQ(fs::current_path().string(), chosen);
}

TEST_F(WorkFolderTest, CancelKeepsTheFolderAndAGoneOneIsSaidToBeGone) {
  const std::string before = fs::current_path().string();
  answerChooser(false);
  press(dumper, MAIN_CHOOSE_FOLDER);
  EXPECT_EQ(fs::current_path().string(), before);

  answerChooser(true);
  press(dumper, MAIN_CHOOSE_FOLDER);
  fs::current_path(dir.path());
  // The emptied bench folder is removed after leaving it, so restoring finds the kept folder gone
  // and stays in the current one.
  fs::remove(chosen);
  RestoreWorkFolder();
  EXPECT_EQ(fs::current_path().string(), fs::canonical(dir.path()).string());
  EXPECT_EQ(shownText(dumper, MAIN_WORK_FOLDER),
            fs::current_path().string() + "  (the last one, " + chosen + ", is not there)");
}

// The boot reads the bootstrap of the chosen folder: a handset that does not
// answer, not a missing dwl87.spm.
TEST_F(WorkFolderTest, AnOperationReadsItsFilesInTheChosenFolder) {
  WriteFileBytes(chosen + "/dwl87.spm", std::vector<uint8_t>(64, 0x5A));
  answerChooser(true);
  press(dumper, MAIN_CHOOSE_FOLDER);
  ScriptedPort port;
  // With the bootstrap found and the port silent, the run waits for an answer and ends on the
  // Timeout panel.
  port.silence();
  press(dumper, MAIN_DUMP_NOR);
  EXPECT_TRUE(shown(v_PanelTimeout));
  EXPECT_FALSE(ui->isPanelLoaded(v_PanelLibPCErr));
  press(v_PanelTimeout, PANEL_OK);
}

}  // namespace
