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

// A visitor of the events: one overload each, so that a new event does not
// build until the terminal says what it shows of it.
class TerminalProgress : public OperationObserver {
 public:
  explicit TerminalProgress(TerminalFace& face) : face_(face) {}
  void onEvent(const OperationEvent& event) override { std::visit(*this, event); }
  // How many retries the operation has made so far.
  int retries() const { return retries_; }

  void operator()(const WaitingForHandset&);
  void operator()(const HandsetAnswered&);
  // The prompt stays until the handset answers; the boot's later steps show
  // nothing until the link is up.
  void operator()(const BootstrapSent&) {}
  void operator()(const BootstrapRunning&) {}
  void operator()(const HandsetIdentified&) {}
  void operator()(const LinkUp&);
  void operator()(const BlockRead& block);
  void operator()(const RetryAttempt& retry);
  void operator()(const SectorErase& sector);
  void operator()(const NandFile& file);
  void operator()(const PopupRaised& popup);
  void operator()(const OperationFinished&);

 private:
  void Draw(bool last);

  TerminalFace& face_;
  ProgressState state_;
  int64_t startMs_ = -1;  // rate and time left count from the link's start
  int retries_ = 0;
};
