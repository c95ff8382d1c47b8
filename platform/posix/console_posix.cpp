// The console on POSIX: a terminal descriptor.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"

bool ConsoleIsTerminal(int fd) { return ::isatty(fd) == 1; }

int ConsoleColumns(int fd) {
  winsize size{};
  // Gives 0 when the width is unknown, as for a pipe or a plain file.
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0) return size.ws_col;
  return 0;
}

bool ConsoleWrite(int fd, const char* data, size_t size) {
  size_t done = 0;
  // Loops over partial writes and retries after a signal interrupt; a zero-byte write or any other
  // error returns false.
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}
