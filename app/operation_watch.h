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

  void onEvent(const OperationEvent& event) override;
  const RunRecord& record() const { return run_; }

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
