// The command-line tool's listener: the switch-on prompt while the tool waits
// for the handset, then a progress bar drawn from the operation events.
#pragma once

#include <cstdint>
#include <string>

#include "base/events.h"
#include "cli/terminal_face.h"

inline constexpr const char* kSwitchOnPrompt =
    "Waiting for the handset: connect it switched off, then switch it on.";

// The line told when a block or a NAND file is asked for again, e.g.
// "block at 0x02018000: checksum error, reading it again (try 2 of 3)".
std::string RetryLine(const RetryAttempt& retry);

class TerminalProgress : public OperationObserver {
 public:
  explicit TerminalProgress(TerminalFace& face) : face_(face) {}
  void onEvent(const OperationEvent& event) override;
  // How many retries the operation has made so far.
  int retries() const { return retries_; }

 private:
  void Draw(bool last);

  TerminalFace& face_;
  ProgressState state_;
  int64_t startMs_ = -1;  // rate and time left count from the link's start
  int retries_ = 0;
};
