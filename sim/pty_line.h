// The serial line of the simulated handset: the master side of a
// pseudo-terminal, whose slave side the PC opens as its serial port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/handset_model.h"

namespace sim {

class PtyLine {
 public:
  PtyLine() = default;
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // Creates the pseudo-terminal and makes its slave side raw, so that the
  // line discipline never echoes nor translates a byte. False, with a
  // reason, when it cannot.
  bool open(std::string& error);
  // Places a symbolic link to the slave side at `path` (replacing an older
  // link there, never a file); it is removed again when the line closes.
  bool placeLink(const std::string& path, std::string& error);

  int fd() const { return master_; }
  const std::string& slavePath() const { return slavePath_; }

  // Every open and close of the slave side, in order. The master's hang-up
  // alone would miss a close followed at once by the next open.
  enum class Event { Opened, Closed };
  // Readable when events are waiting.
  int eventFd() const { return watch_; }
  std::vector<Event> takeEvents();

  // The rate the PC has set on its side (0 when it cannot be read). A
  // pseudo-terminal keeps no parity, so that stays unknown.
  PcLine pcLine() const;
  // Waits, at most `maxMs`, until the PC has read every byte written so far.
  void awaitDrained(int maxMs) const;
  void close();

 private:
  int master_ = -1;
  int watch_ = -1;
  std::string slavePath_;
  std::string link_;
};

// The output rate of the terminal behind `fd` (Linux termios2), 0 if unknown.
uint32_t TerminalBaud(int fd);

}  // namespace sim
