// The operator's answer on Windows. A console hands over a line once Return
// is pressed (CR LF, echoed as typed, edited by the console); a pipe or a file
// hands over bytes. The line is read on a thread of its own so that Ctrl-C
// always ends the wait: a blocked pipe read cannot be cancelled under Wine,
// and Wine's console read goes on waiting after Ctrl-C.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/console.h"

namespace {

// Characters kept of an answer; a longer line is taken for no answer.
constexpr size_t kAnswerLimit = 256;
// Characters one console read takes at most; a longer line comes in several.
constexpr DWORD kConsoleChunk = 128;
// A real console ends its read on Ctrl-C before the control handler runs on a
// thread of its own: how long a console read that ended without a line waits
// for that handler before it counts as the end of the input.
constexpr DWORD kControlHandlerWaitMs = 500;

// Signalled by the control handler while a question waits; made once, since a
// handler already running may still set it after the question has ended.
HANDLE InterruptedEvent() {
  static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

BOOL WINAPI OnQuestionControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ::SetEvent(InterruptedEvent());
  return TRUE;
}

// Ctrl-C and Ctrl-Break end the question instead of the program while it lives.
class QuestionControl {
 public:
  QuestionControl() {
    ::ResetEvent(InterruptedEvent());
    installed_ = ::SetConsoleCtrlHandler(OnQuestionControl, TRUE) != 0;
  }
  ~QuestionControl() {
    if (installed_) ::SetConsoleCtrlHandler(OnQuestionControl, FALSE);
  }
  QuestionControl(const QuestionControl&) = delete;
  QuestionControl& operator=(const QuestionControl&) = delete;
  bool installed() const { return installed_; }

 private:
  bool installed_ = false;
};

// One read of the answer, shared by the asking thread and the reading thread,
// which may be left waiting when the operator stops.
struct AnswerRead {
  HANDLE input = nullptr;
  bool console = false;
  bool gotLine = false;
  bool tooLong = false;
  std::string text;
};

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return "";
  const int size = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// The console in line mode with echo, Ctrl-C processed as a signal; the line
// is read to its end even when too long, so that its rest is not left for the
// shell to run.
void ReadConsoleLine(AnswerRead& read) {
  DWORD mode = 0;
  ::GetConsoleMode(read.input, &mode);
  ::SetConsoleMode(read.input, mode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  std::wstring line;
  bool ended = false;
  while (!ended) {
    wchar_t chunk[kConsoleChunk];
    DWORD got = 0;
    if (!::ReadConsoleW(read.input, chunk, kConsoleChunk, &got, nullptr) || got == 0) break;
    for (DWORD i = 0; i < got && !ended; ++i) {
      ended = IsLineEnd(chunk[i]);
      if (ended) break;
      if (line.size() < kAnswerLimit) {
        line += chunk[i];
      } else {
        read.tooLong = true;
      }
    }
  }
  ::SetConsoleMode(read.input, mode);
  read.gotLine = ended;
  read.text = Utf8(line);
}

// A pipe or a file: bytes up to CR or LF; a last line without its end counts.
// A line too long stops the read there: its rest may never end.
void ReadByteLine(AnswerRead& read) {
  for (;;) {
    char c = 0;
    DWORD got = 0;
    if (!::ReadFile(read.input, &c, 1, &got, nullptr) || got == 0) {
      read.gotLine = !read.text.empty();
      return;
    }
    if (c == '\r' || c == '\n') {
      read.gotLine = true;
      return;
    }
    if (read.text.size() == kAnswerLimit) {
      read.gotLine = read.tooLong = true;
      return;
    }
    read.text += c;
  }
}

DWORD WINAPI ReadAnswer(void* parameter) {
  const std::unique_ptr<std::shared_ptr<AnswerRead>> owner(static_cast<std::shared_ptr<AnswerRead>*>(parameter));
  AnswerRead& read = **owner;
  if (read.console) {
    ReadConsoleLine(read);
  } else {
    ReadByteLine(read);
  }
  return 0;
}

}  // namespace

// Terminal emulators such as mintty hand a Windows program pipes, not a
// console, so a pipe may be an operator as well as a script: the question is
// asked whatever the input is, and a script answers it or gives --yes.
bool ConsoleInputMayBeOperator() { return true; }

ConsoleAnswer ConsoleAsk(const std::string& prompt, std::string& answer) {
  answer.clear();
  QuestionControl control;
  ConsoleWrite(kConsoleErrorFd, prompt.data(), prompt.size());
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (!control.installed() || input == nullptr || input == INVALID_HANDLE_VALUE) return ConsoleAnswer::EndOfInput;
  auto read = std::make_shared<AnswerRead>();
  read->input = input;
  DWORD mode = 0;
  read->console = ::GetConsoleMode(input, &mode) != 0;
  auto* parameter = new std::shared_ptr<AnswerRead>(read);
  const HANDLE reader = ::CreateThread(nullptr, 0, ReadAnswer, parameter, 0, nullptr);
  if (reader == nullptr) {
    delete parameter;
    return ConsoleAnswer::EndOfInput;
  }
  const HANDLE waits[] = {reader, InterruptedEvent()};
  const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  ::CloseHandle(reader);
  if (woke == WAIT_OBJECT_0 + 1) return ConsoleAnswer::Stopped;
  if (woke != WAIT_OBJECT_0) return ConsoleAnswer::EndOfInput;
  // The reader has ended, so its record is whole; a Ctrl-C at the same moment
  // still counts as a stop.
  const DWORD handlerWait = read->console && !read->gotLine ? kControlHandlerWaitMs : 0;
  if (::WaitForSingleObject(InterruptedEvent(), handlerWait) == WAIT_OBJECT_0) return ConsoleAnswer::Stopped;
  if (!read->gotLine) return ConsoleAnswer::EndOfInput;
  if (!read->tooLong) answer = read->text;
  return ConsoleAnswer::Line;
}
