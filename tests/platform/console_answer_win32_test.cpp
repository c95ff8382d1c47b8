// The operator's answer read from a pipe or a file on Windows: bytes up to CR
// or LF, the end of the input no answer, a line too long taken for none.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/console.h"
#include "support/work_dir.h"

namespace {

// The standard input handle replaced by `input` for one question.
class StdInput {
 public:
  explicit StdInput(HANDLE input) : saved_(::GetStdHandle(STD_INPUT_HANDLE)) { ::SetStdHandle(STD_INPUT_HANDLE, input); }
  ~StdInput() { ::SetStdHandle(STD_INPUT_HANDLE, saved_); }
  StdInput(const StdInput&) = delete;
  StdInput& operator=(const StdInput&) = delete;

 private:
  HANDLE saved_;
};

struct Asked {
  ConsoleAnswer how;
  std::string answer;
};

// Asks with `bytes` waiting in a pipe whose writer has closed it.
Asked AskThroughPipe(const std::string& bytes) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  EXPECT_TRUE(::CreatePipe(&reader, &writer, nullptr, 4096));
  DWORD written = 0;
  if (!bytes.empty()) {
    EXPECT_TRUE(::WriteFile(writer, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  }
  EXPECT_EQ(written, bytes.size());
  ::CloseHandle(writer);
  Asked asked{};
  {
    StdInput input(reader);
    asked.how = ConsoleAsk("", asked.answer);
  }
  ::CloseHandle(reader);
  return asked;
}

TEST(Win32ConsoleAnswer, APipeGivesItsFirstLineEndedByCrOrLf) {
  const struct {
    const char* bytes;
    const char* answer;
  } cases[] = {
      {"y\r\n", "y"},         // what a Windows program writes
      {"n\n", "n"},           // what a POSIX program writes
      {"yes\rno\n", "yes"},   // a bare CR ends the line too
      {"\r\ny\r\n", ""},      // an empty line is the answer, not the next one
      {"yes", "yes"},         // a last line without its end
      {" Y \r\n", " Y "},     // blanks are the caller's to judge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Asked asked = AskThroughPipe(c.bytes);
    EXPECT_EQ(asked.how, ConsoleAnswer::Line);
    EXPECT_EQ(asked.answer, c.answer);
  }
}

TEST(Win32ConsoleAnswer, AnEmptyPipeIsTheEndOfTheInput) {
  const Asked asked = AskThroughPipe("");
  EXPECT_EQ(asked.how, ConsoleAnswer::EndOfInput);
  EXPECT_EQ(asked.answer, "");
}

TEST(Win32ConsoleAnswer, ALineTooLongIsNoAnswerAtAll) {
  // Cut anywhere, this line would read as a yes followed by blanks.
  const Asked asked = AskThroughPipe("y" + std::string(600, ' ') + "x\n");
  EXPECT_EQ(asked.how, ConsoleAnswer::Line);
  EXPECT_EQ(asked.answer, "");
}

TEST(Win32ConsoleAnswer, AFileIsReadLikeAPipe) {
  ScopedWorkDir dir;
  WriteFileText("answer.txt", "y\r\nn\r\n");
  const std::string path = dir.path() + "\\answer.txt";
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  Asked asked{};
  {
    StdInput input(file);
    asked.how = ConsoleAsk("", asked.answer);
  }
  ::CloseHandle(file);
  EXPECT_EQ(asked.how, ConsoleAnswer::Line);
  EXPECT_EQ(asked.answer, "y");
}

}  // namespace
