// The console the command-line tool writes its progress to, behind what each
// system offers (a POSIX terminal, the Windows console).
#pragma once

#include <cstddef>
#include <string>

// The descriptors of the standard input and error streams.
inline constexpr int kConsoleInputFd = 0;
inline constexpr int kConsoleErrorFd = 2;

// True when `fd` is an interactive console that can show a progress bar
// (redrawn in place with "\r" and the erase-line sequence).
bool ConsoleIsTerminal(int fd);
// The width of the console in characters, or 0 when unknown.
int ConsoleColumns(int fd);
// Writes all `size` bytes; false when the console takes no more.
bool ConsoleWrite(int fd, const char* data, size_t size);

// How reading the operator's answer from the standard input ended.
enum class ConsoleAnswer {
  Line,        // a line came; the answer holds it without its end
  EndOfInput,  // the input ended, or failed, before a line came
  Stopped,     // Ctrl-C or Ctrl-Break while the answer was awaited
};

// True when an operator may be typing at the standard input, so that a
// question before destroying is asked there.
bool ConsoleInputMayBeOperator();
// Writes `prompt` to the standard error stream and reads one line of answer
// from the standard input, as its system delivers it. Waits for the operator
// as long as it takes, but Ctrl-C from the prompt on ends the wait.
ConsoleAnswer ConsoleAsk(const std::string& prompt, std::string& answer);
