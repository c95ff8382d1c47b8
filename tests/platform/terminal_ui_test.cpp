// The terminal face: the progress line's text, and how the operations'
// control writes and pop-ups come out on the descriptor it writes to.
#include "platform/terminal_ui.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/panels.h"
#include "platform/ui.h"

namespace {

// Binary mebibyte, so 8 * kMiB and 16 * kMiB below print as "8.0 MiB" and "16.0 MiB".
constexpr uint64_t kMiB = 1024 * 1024;

struct LineCase {
  const char* what;
  ProgressState state;
  int width;
  std::string expected;
};

// Worked numbers. Case 1: 8 MiB in 240 s is 8192 / 240 = 34.1 KiB/s, and the other 8 MiB at that
// rate takes 4:00. Last case: 160 KiB in 60 s is 2.67 KiB/s, and 16224 KiB left takes 6084 s,
// shown as 1:41:24. A sector of -1 leaves off the " sector N" tail. A total of zero shows elapsed
// time, 75 s as 1:15.
const LineCase kLineCases[] = {
    {"half a full dump after 4 minutes",
     {50, 8 * kMiB, 16 * kMiB, 240.0, -1},
     80,
     "[#############.............]   50%  8.0 MiB of 16.0 MiB  34.1 KiB/s  4:00 left"},
    {"the first block: the bar as wide as when the numbers have grown",
     {0, 8192, 16 * kMiB, 0.0, -1},
     80,
     "[..........................]    0%  8 KiB of 16.0 MiB"},
    {"an erase shows its sector",
     {100, 65536, 65536, 2.0, 7},
     100,
     "[##############################]  100%  64 KiB of 64 KiB  32.0 KiB/s  0:00 left  sector 7"},
    {"only a percentage: elapsed time instead of bytes",
     {30, 0, 0, 75.0, -1},
     80,
     "[#########.....................]   30%  1:15"},
    {"a narrow terminal keeps a short bar",
     {50, 8 * kMiB, 16 * kMiB, 240.0, -1},
     40,
     "[#####.....]   50%  8.0 MiB of 16.0 MiB  34.1 KiB/s  4:00 left"},
    {"more than an hour left",
     {1, 160 * 1024, 16 * kMiB, 60.0, -1},
     80,
     "[..........................]    1%  160 KiB of 16.0 MiB  2.7 KiB/s  1:41:24 left"},
};

TEST(ProgressLine, ShowsBarPercentBytesRateAndTimeLeft) {
  for (const LineCase& c : kLineCases) {
    const std::string line = ProgressLine(c.state, c.width);
    EXPECT_EQ(line, c.expected) << c.what;
    // Only a terminal too narrow for the shortest bar is overrun.
    if (c.width >= 80) {
      EXPECT_LE(line.size(), static_cast<size_t>(c.width)) << c.what;
    }
  }
}

// The face writing into a pipe, with the panels the command-line tool loads.
class TerminalFace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The non-blocking pipe lets Output stop when the pipe is empty instead of hanging; the face
    // writes into pipe_[1].
    ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
  }
  void TearDown() override {
    // Uninstalling before face_ is destroyed keeps the global face from pointing at a freed
    // object.
    InstallUiFace(nullptr);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

  // Each test calls this first, because the control writes and popups below reach the face only
  // through the installed global.
  TerminalUi& Face(bool showProgress) {
    face_ = std::make_unique<TerminalUi>(pipe_[1], showProgress);
    InstallUiFace(face_.get());
    mainPanel_ = LoadPanel(0, kDumperUir, PANEL_MAIN);
    erasePanel_ = LoadPanel(0, kDumperUir, PANEL_ERASE);
    return *face_;
  }

  std::string Output() {
    std::string text;
    char chunk[4096];
    // The loop ends on end of file or on the EAGAIN of an empty pipe. Each call drains what is
    // there, so the next call sees only newer output.
    for (ssize_t n; (n = ::read(pipe_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    return text;
  }

  // Writes the controls as the NOR dump does after block i of `count`.
  void DumpStep(uint32_t offset, int i, int count) {
    SetCtrlVal(mainPanel_, MAIN_FLASH_OFFSET, static_cast<int>(offset));
    // With count 4 and i from 0 to 3, this gives 25, 50, 75, then 100.
    ShowProgressOn(100 * (i + 1) / count);
  }
  void ShowProgressOn(int percent) {
    SetCtrlVal(mainPanel_, MAIN_PROGRESS_1, percent);
    SetCtrlVal(mainPanel_, MAIN_PROGRESS_2, percent);
  }

  int pipe_[2] = {-1, -1};
  std::unique_ptr<TerminalUi> face_;
  int mainPanel_ = 0;
  int erasePanel_ = 0;
};

TEST_F(TerminalFace, DumpProgressCountsBlocksFromTheFirstOffset) {
  TerminalUi& face = Face(true);
  ProgressPlan plan;
  plan.source = ProgressPlan::Source::DumpOffset;
  plan.firstOffset = 0x7F0000;
  plan.blockBytes = 8192;
  plan.totalBytes = 4 * 8192;
  face.Expect(plan);
  face.BeginOperation();
  // Four 8192-byte blocks starting at 0x7F0000 total 32 KiB, matching plan.totalBytes.
  for (int i = 0; i < 4; ++i) DumpStep(0x7F0000 + static_cast<uint32_t>(i) * 8192, i, 4);
  face.Finish();
  const std::string out = Output();
  // The last step is drawn whatever the redraw interval, and the line ends.
  EXPECT_NE(out.find("100%  32 KiB of 32 KiB"), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
}

TEST_F(TerminalFace, EraseProgressFollowsTheCurrentSector) {
  TerminalUi& face = Face(true);
  ProgressPlan plan;
  plan.source = ProgressPlan::Source::EraseSector;
  plan.firstSector = 126;
  // Cumulative bytes once each sector from firstSector is done. After sector 126 that is 65536 of
  // 73728, or 88.9%, printed as " 88%". After sector 127 it is all 72 KiB.
  plan.bytesThroughSector = {65536, 65536 + 8192};
  plan.totalBytes = 65536 + 8192;
  face.Expect(plan);
  SetCtrlVal(erasePanel_, ERASE_FLASH_OFFSET, 0x7E0000);
  SetCtrlVal(erasePanel_, ERASE_CURRENT_SECTOR, 126);
  SetCtrlVal(erasePanel_, ERASE_FLASH_OFFSET, 0x7F0000);
  SetCtrlVal(erasePanel_, ERASE_CURRENT_SECTOR, 127);
  const std::string out = Output();
  EXPECT_NE(out.find(" 88%  64 KiB of 72 KiB"), std::string::npos) << out;
  EXPECT_NE(out.find("100%  72 KiB of 72 KiB"), std::string::npos) << out;
  EXPECT_NE(out.find("sector 127"), std::string::npos) << out;
}

TEST_F(TerminalFace, TheMainPanelsOffsetIsNotTheEraseSector) {
  // Control 8 is the flash offset on the main panel and the current sector
  // on the erase panel; only the erase panel's counts for an erase.
  TerminalUi& face = Face(true);
  ProgressPlan plan;
  plan.source = ProgressPlan::Source::EraseSector;
  plan.firstSector = 0;
  plan.bytesThroughSector = {65536, 131072};
  plan.totalBytes = 131072;
  face.Expect(plan);
  SetCtrlVal(mainPanel_, MAIN_FLASH_OFFSET, 1);
  // Nothing is drawn when the main panel's control changes, because this plan follows only the
  // erase panel.
  EXPECT_EQ(Output(), "");
}

TEST_F(TerminalFace, PopupsBecomeErrorLinesThatClearTheBar) {
  TerminalUi& face = Face(true);
  ProgressPlan plan;
  plan.source = ProgressPlan::Source::Percent;
  face.Expect(plan);
  ShowProgressOn(100);
  MessagePopup("ERROR", "flash clear error9");
  const std::string out = Output();
  // A carriage return and the erase-line escape wipe the progress bar before the error text is
  // printed.
  EXPECT_NE(out.find("\r\033[KERROR: flash clear error9\n"), std::string::npos) << out;
}

TEST_F(TerminalFace, QuietShowsPopupsButNoProgressOrPrompt) {
  TerminalUi& face = Face(false);
  ProgressPlan plan;
  plan.source = ProgressPlan::Source::Percent;
  face.Expect(plan);
  const int prompt = LoadPanel(0, kDumperUir, PANEL_TURN_ON);
  DisplayPanel(prompt);
  DiscardPanel(prompt);
  ShowProgressOn(100);
  MessagePopup("ERROR", "Format error1");
  face.Finish();
  // With progress off, no bar is drawn and nothing needs clearing, so the popup line is the whole
  // output.
  EXPECT_EQ(Output(), "ERROR: Format error1\n");
}

TEST_F(TerminalFace, ThePromptStandsUntilTheHandsetAnswers) {
  Face(true);
  const int prompt = LoadPanel(0, kDumperUir, PANEL_TURN_ON);
  DisplayPanel(prompt);
  EXPECT_NE(Output().find("switch it on"), std::string::npos);
  DiscardPanel(prompt);
  // Discarding the prompt clears its line with the same carriage return and erase-line sequence
  // used for the bar.
  EXPECT_EQ(Output(), "\r\033[K");
}

TEST_F(TerminalFace, TheEventPumpRunsTheHook) {
  TerminalUi& face = Face(true);
  int calls = 0;
  // Each ProcessSystemEvents call runs the hook once, so two pumps give two calls.
  face.SetEventHook([&] { ++calls; });
  ProcessSystemEvents();
  ProcessSystemEvents();
  EXPECT_EQ(calls, 2);
}

}  // namespace
