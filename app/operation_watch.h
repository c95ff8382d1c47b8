// The window's listeners of the operation events while one runs, fed
// through one fan-out: the panels' own progress controls (PanelProgress) and
// this watch, which keeps the record of the run (what the figures, the log,
// the result details and the plain words are drawn from), draws the figures
// and the boot's stage, and writes the log.
// Installed for its own life.
#pragma once

#include "report/run_record.h"
#include "report/event_fan_out.h"
#include "app/panel_progress.h"
#include "app/ui.h"

class OperationWatch : public OperationObserver {
 public:
  explicit OperationWatch(OperationKind what);
  OperationWatch(const OperationWatch&) = delete;
  OperationWatch& operator=(const OperationWatch&) = delete;

  // Records the event, writes its log line, does the window's own part of
  // it and draws the figures.
  void onEvent(const OperationEvent& event) override;
  const RunRecord& record() const { return run_; }

  // The window's own part of each event, one overload each, so that a new
  // event does not build until the window says what it does with it. Each
  // says whether the window repaints at once.
  bool operator()(const WaitingForHandset&);
  bool operator()(const HandsetAnswered&);
  bool operator()(const BootstrapSent&) { return true; }
  bool operator()(const BootstrapRunning&);
  bool operator()(const HandsetIdentified&) { return true; }
  bool operator()(const LinkUp&) { return true; }
  // Blocks repaint through the progress controls already.
  bool operator()(const BlockRead&) { return false; }
  bool operator()(const RetryAttempt&) { return true; }
  bool operator()(const SectorErase&) { return true; }
  bool operator()(const NandFile&) { return true; }
  bool operator()(const PopupRaised& popup);
  bool operator()(const OperationFinished&);

 private:
  void showFigures();

  EventFanOut fanOut_;
  PanelProgress progress_;
  RunRecord run_;
  UiTimer countdown_;
  // Last, so that the events stop before the listeners above go.
  ListenerScope listening_{&fanOut_};
};

// Writes the figures and the boot's stage of `run` into the panels that are up.
void ShowRunFigures(const RunRecord& run);
