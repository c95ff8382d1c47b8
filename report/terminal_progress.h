// The command-line tool's listener: the switch-on prompt while the tool waits
// for the handset, then a progress bar drawn from the operation events.
#pragma once

#include <cstdint>

#include "base/events.h"
#include "platform/terminal_ui.h"

inline constexpr const char* kSwitchOnPrompt =
    "Waiting for the handset: connect it switched off, then switch it on.";

class TerminalProgress : public OperationObserver {
 public:
  explicit TerminalProgress(TerminalUi& face) : face_(face) {}
  void onEvent(const OperationEvent& event) override;

 private:
  void Draw(bool last);

  TerminalUi& face_;
  ProgressState state_;
  int64_t startMs_ = -1;  // rate and time left count from the link's start
};
