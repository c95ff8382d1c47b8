// The terminal face: the progress line's text, and how the bar, the prompt
// and the pop-ups come out on the descriptor it writes to.
#include "cli/terminal_face.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>


namespace {

// 1 MiB in bytes, used below for the byte counts.
constexpr uint64_t kMiB = 1024 * 1024;

// The state fields read, in order, as percent, bytes done, bytes total, elapsed seconds and
// sector; a sector of -1 prints no sector.
struct LineCase {
  const char* what;
  ProgressState state;
  int width;
  std::string expected;
};

// For the first case, 8 MiB in 240 s is 8192 / 240 = 34.1 KiB/s, and the 8 MiB left at that rate
// takes 240 s, shown as 4:00. For the last case, 160 KiB in 60 s is 2.67 KiB/s, and 16224 KiB left
// takes 6084 s, shown as 1:41:24. Across these cases the bar takes 26, 30 or 10 cells, depending
// on the width and the text beside it.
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

// The face writing into a pipe.
class TerminalFaceTest : public ::testing::Test {
 protected:
  // The read end is non-blocking, so Output() stops as soon as the pipe is empty instead of
  // waiting for more.
  void SetUp() override { ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0); }
  void TearDown() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

  // Each call builds a new face on the write end, which replaces any face built before.
  TerminalFace& Face(bool showProgress) {
    face_ = std::make_unique<TerminalFace>(pipe_[1], showProgress);
    return *face_;
  }

  std::string Output() {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipe_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    return text;
  }

  int pipe_[2] = {-1, -1};
  std::unique_ptr<TerminalFace> face_;
};

// "\r\033[K" returns the cursor to the start of the line and erases it, so the error replaces the
// bar rather than following it.
TEST_F(TerminalFaceTest, PopupsBecomeErrorLinesThatClearTheBar) {
  TerminalFace& face = Face(true);
  face.ShowProgress(ProgressState{100, 0, 0, 1.0, -1}, true);
  face.ShowPopup("ERROR", "flash clear error9");
  const std::string out = Output();
  EXPECT_NE(out.find("\r\033[KERROR: flash clear error9\n"), std::string::npos) << out;
}

TEST_F(TerminalFaceTest, QuietShowsPopupsButNoProgressOrPrompt) {
  TerminalFace& face = Face(false);
  face.ShowPrompt("switch it on");
  face.ClearPrompt();
  face.ShowProgress(ProgressState{100, 0, 0, 1.0, -1}, true);
  face.ShowPopup("ERROR", "Format error1");
  face.Finish();
  EXPECT_EQ(Output(), "ERROR: Format error1\n");
}

// The prompt carries no newline, and clearing it erases its line in place.
TEST_F(TerminalFaceTest, ThePromptStandsUntilCleared) {
  TerminalFace& face = Face(true);
  face.ShowPrompt("switch it on");
  EXPECT_EQ(Output(), "switch it on");
  face.ClearPrompt();
  EXPECT_EQ(Output(), "\r\033[K");
}

// The second call passes false and is held back by the redraw interval. Finish() must still draw
// that last state and then end the line.
TEST_F(TerminalFaceTest, FinishDrawsTheLastStateSkippedByTheRedrawInterval) {
  TerminalFace& face = Face(true);
  face.ShowProgress(ProgressState{50, 8192, 16384, 1.0, -1}, true);
  face.ShowProgress(ProgressState{100, 16384, 16384, 1.0, -1}, false);
  face.Finish();
  const std::string out = Output();
  EXPECT_NE(out.find("100%  16 KiB of 16 KiB"), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
}

}  // namespace
