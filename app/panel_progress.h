// The window's listener: writes the progress controls of the main and erase
// panels from the operation events, exactly where the operations' own
// progress used to be written.
#pragma once

#include "base/events.h"

// A visitor of the events: one overload each, so that a new event does not
// build until the panels say what they show of it.
class PanelProgress : public OperationObserver {
 public:
  void onEvent(const OperationEvent& event) override { std::visit(*this, event); }

  // The boot, the retries, the pop-ups and the end leave the progress
  // controls as they are: the figures line and the log tell them.
  void operator()(const WaitingForHandset&) {}
  void operator()(const HandsetAnswered&) {}
  void operator()(const BootstrapSent&) {}
  void operator()(const BootstrapRunning&) {}
  void operator()(const HandsetIdentified&) {}
  void operator()(const LinkUp&) {}
  void operator()(const BlockRead& block);
  void operator()(const RetryAttempt&) {}
  void operator()(const SectorErase& sector);
  void operator()(const NandFile& file);
  void operator()(const PopupRaised&) {}
  void operator()(const OperationFinished&) {}
};
