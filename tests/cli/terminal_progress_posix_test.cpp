// The command-line tool's bar and prompt, drawn from the operation events.
#include "cli/terminal_progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

// TerminalProgress turns operation events into calls on a face that writes into a non-blocking
// pipe, so each step's output can be drained and checked.
class TerminalProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
    face_ = std::make_unique<TerminalFace>(pipe_[1], true);
    progress_ = std::make_unique<TerminalProgress>(*face_);
  }
  void TearDown() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  void Send(const OperationEvent& event) { progress_->onEvent(event); }
  std::string Output() {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipe_[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
    return text;
  }

  int pipe_[2] = {-1, -1};
  std::unique_ptr<TerminalFace> face_;
  std::unique_ptr<TerminalProgress> progress_;
};

TEST_F(TerminalProgressTest, ThePromptStandsUntilTheHandsetAnswers) {
  // The prompt is drawn on the waiting event and erased on the answer event.
  Send(WaitingForHandset{25});
  EXPECT_NE(Output().find("switch it on"), std::string::npos);
  Send(HandsetAnswered{});
  EXPECT_EQ(Output(), "\r\033[K");
}

TEST_F(TerminalProgressTest, DumpProgressCountsTheBytesWritten) {
  Send(LinkUp{302325});
  for (uint64_t i = 1; i <= 4; ++i) {
    // Each block is 8192 bytes from 0x7F0000 onward, carrying its running total out of 32 KiB.
    Send(BlockRead{static_cast<uint32_t>(0x7F0000 + (i - 1) * 8192), 8192, i * 8192, 4 * 8192});
  }
  // The last block may fall inside the redraw interval; the finishing event still draws it and
  // ends the line.
  Send(OperationFinished{});
  const std::string out = Output();
  // The last block is drawn whatever the redraw interval, and the line ends.
  EXPECT_NE(out.find("100%  32 KiB of 32 KiB"), std::string::npos) << out;
  EXPECT_EQ(out.back(), '\n');
}

TEST(RetryLine, NamesTheBlockOrFileAndTheTry) {
  // A default RetryAttempt is a block with code 0, shown as "command error 0", and try 2 of 3.
  // Offset 0x18000 is shown as address 0x02018000.
  RetryAttempt block;
  block.offset = 0x18000;
  EXPECT_EQ(RetryLine(block), "block at 0x02018000: command error 0, reading it again (try 2 of 3)");
  block.code = 19;
  block.attempt = 3;
  block.tries = 11;
  EXPECT_EQ(RetryLine(block), "block at 0x02018000: checksum error, reading it again (try 3 of 11)");
  block.code = 17;
  EXPECT_EQ(RetryLine(block), "block at 0x02018000: wrong acknowledge, reading it again (try 3 of 11)");
  RetryAttempt file;
  // For a NAND file the line names the file path instead of an address, and it says "asking for it
  // again".
  file.unit = RetryAttempt::Unit::NandFile;
  file.name = "/user/sms.dat";
  file.code = 19;
  EXPECT_EQ(RetryLine(file), "file /user/sms.dat: checksum error, asking for it again (try 2 of 3)");
}

// A retry's line stands on its own, the bar drawn again below it.
// The erase's and the format's pop-ups are lines of their own between the
// bar's redraws.
TEST_F(TerminalProgressTest, APopupOfTheOperationIsALineOfItsOwn) {
  // The fields read as sector, offset, bytes, state, bytes done and total.
  Send(SectorErase{4, 0x40000, 0x10000, SectorState::Erasing, 0, 0x20000});
  Send(PopupRaised{"ERROR", "erasing error1111"});
  const std::string out = Output();
  EXPECT_NE(out.find("\r\033[KERROR: erasing error1111\n"), std::string::npos) << out;
}

TEST_F(TerminalProgressTest, ARetryIsALineOfItsOwnAndCounted) {
  Send(LinkUp{302325});
  Send(BlockRead{0, 8192, 8192, 4 * 8192});
  RetryAttempt retry;
  retry.offset = 8192;
  retry.code = 19;
  Send(retry);
  // The retry for offset 8192 (address 0x02002000) is printed on its own line. The next block then
  // redraws the bar below it at 16 KiB of 32 KiB, and the progress object counts one retry.
  Send(BlockRead{8192, 8192, 2 * 8192, 4 * 8192});
  const std::string out = Output();
  const size_t line = out.find("\r\033[Kblock at 0x02002000: checksum error, reading it again (try 2 of 3)\n");
  ASSERT_NE(line, std::string::npos) << out;
  EXPECT_NE(out.find("16 KiB of 32 KiB", line), std::string::npos) << out;
  EXPECT_EQ(progress_->retries(), 1);
}

TEST_F(TerminalProgressTest, EraseProgressShowsTheSectorBeingErased) {
  // 65536 + 8192 = 73728 bytes, which is 72 KiB. The first event has 0 bytes done, and the last
  // has all of them.
  const uint64_t total = 65536 + 8192;
  Send(SectorErase{126, 0x7E0000, 65536, SectorState::Erasing, 0, total});
  Send(SectorErase{126, 0x7E0000, 65536, SectorState::Erased, 65536, total});
  Send(SectorErase{127, 0x7F0000, 8192, SectorState::Erasing, 65536, total});
  Send(SectorErase{127, 0x7F0000, 8192, SectorState::Erased, total, total});
  const std::string out = Output();
  EXPECT_NE(out.find("  0%  0 B of 72 KiB"), std::string::npos) << out;
  EXPECT_NE(out.find("sector 126"), std::string::npos) << out;
  EXPECT_NE(out.find("100%  72 KiB of 72 KiB"), std::string::npos) << out;
  EXPECT_NE(out.find("sector 127"), std::string::npos) << out;
}

TEST_F(TerminalProgressTest, TheAllFilesDumpMovesByFilesAndSingleFilesDrawNothing) {
  // A file that is not part of a listed dump draws nothing.
  Send(NandFile{.name = "sms.dat", .ended = true, .ok = true});
  EXPECT_EQ(Output(), "");
  // Listed files move the bar by file count: once file 0 of 2 ends the bar shows 50%, and once
  // file 1 ends it shows 100%.
  Send(NandFile{.name = "a", .position = 0, .count = 2, .ended = true, .ok = true, .listed = true});
  Send(NandFile{.name = "b", .position = 1, .count = 2, .ended = true, .ok = true, .listed = true});
  const std::string out = Output();
  EXPECT_NE(out.find(" 50%"), std::string::npos) << out;
  EXPECT_NE(out.find("100%"), std::string::npos) << out;
}

}  // namespace
