// The console on Windows. The progress bar redraws its line with the
// terminal's erase-line sequence, which the console understands once its
// virtual-terminal processing is switched on (Windows 10 and later).
#include <io.h>
#include <windows.h>

#include "platform/console.h"

namespace {

HANDLE ConsoleHandle(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

bool ConsoleIsTerminal(int fd) {
  if (::_isatty(fd) == 0) return false;
  const HANDLE handle = ConsoleHandle(fd);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return false;
  // A console without the sequences would print them: no bar there.
  return ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int ConsoleColumns(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(ConsoleHandle(fd), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

bool ConsoleWrite(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const int n = ::_write(fd, data + done, static_cast<unsigned>(size - done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
