// Line settings termios cannot express portably; each system that has them
// implements them in its own folder (linux/).
#pragma once

// Sets any bit rate on a serial descriptor, standard or not (203125 bit/s ...).
bool SetAnyBaud(int fd, long baud);

// The driver flags a low-latency request changed, to be put back at close.
struct SavedSerialFlags {
  bool changed = false;
  int flags = 0;
};

// Asks the driver to hand over received bytes at once instead of batching
// them (USB adapters); a device that has no such setting is left as it is.
SavedSerialFlags RequestLowLatency(int fd);
void RestoreSerialFlags(int fd, const SavedSerialFlags& saved);
