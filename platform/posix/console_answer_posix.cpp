// The operator's answer on POSIX: a terminal hands over whole lines ended by
// LF, and Ctrl-C there ends the program before any stop handler is in place.
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/console.h"

bool ConsoleInputMayBeOperator() { return ::isatty(kConsoleInputFd) == 1; }

ConsoleAnswer ConsoleAsk(const std::string& prompt, std::string& answer) {
  ConsoleWrite(kConsoleErrorFd, prompt.data(), prompt.size());
  if (!std::getline(std::cin, answer)) return ConsoleAnswer::EndOfInput;
  return ConsoleAnswer::Line;
}
