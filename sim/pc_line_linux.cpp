// Linux gives any rate through termios2; this file includes the kernel's
// termbits, which cannot share a unit with <termios.h>. On a pseudo-terminal
// the master answers with the slave side's settings.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "sim/pty_line.h"

namespace sim {

uint32_t TerminalBaud(int fd) {
  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return 0;
  return tio.c_ospeed;
}

}  // namespace sim
