// The console the command-line tool writes its progress to, behind what each
// system offers (a POSIX terminal, the Windows console).
#pragma once

#include <cstddef>

// The descriptor of the standard error stream.
inline constexpr int kConsoleErrorFd = 2;

// True when `fd` is an interactive console that can show a progress bar
// (redrawn in place with "\r" and the erase-line sequence).
bool ConsoleIsTerminal(int fd);
// The width of the console in characters, or 0 when unknown.
int ConsoleColumns(int fd);
// Writes all `size` bytes; false when the console takes no more.
bool ConsoleWrite(int fd, const char* data, size_t size);
