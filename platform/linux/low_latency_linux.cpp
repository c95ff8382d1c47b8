// Low latency on Linux: the ASYNC_LOW_LATENCY flag of the serial driver,
// which makes a USB adapter pass on bytes at once instead of every 16 ms.
#include <linux/serial.h>
#include <sys/ioctl.h>

#include "platform/posix/line_tuning.h"

SavedSerialFlags RequestLowLatency(int fd) {
  SavedSerialFlags saved;
  serial_struct serial {};
  // A pseudo-terminal and some drivers know no serial settings: nothing to do.
  if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return saved;
  if ((serial.flags & ASYNC_LOW_LATENCY) != 0) return saved;
  const int before = serial.flags;
  serial.flags |= ASYNC_LOW_LATENCY;
  if (::ioctl(fd, TIOCSSERIAL, &serial) != 0) return saved;
  saved.changed = true;
  saved.flags = before;
  return saved;
}

void RestoreSerialFlags(int fd, const SavedSerialFlags& saved) {
  if (!saved.changed) return;
  serial_struct serial {};
  if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return;
  serial.flags = saved.flags;
  (void)::ioctl(fd, TIOCSSERIAL, &serial);
}
