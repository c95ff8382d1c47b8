// The window's listener of the operation events while one runs: it hands
// each event to the spec's progress controls (PanelProgress), keeps the
// record of the run, draws the figures and the boot's stage, and writes the
// log. Installed for its own life.
#pragma once

#include <QTimer>

#include "app/run_record.h"
#include "report/panel_progress.h"

class OperationWatch : public OperationObserver {
 public:
  explicit OperationWatch(OperationKind what);
  ~OperationWatch() override;
  OperationWatch(const OperationWatch&) = delete;
  OperationWatch& operator=(const OperationWatch&) = delete;

  void onEvent(const OperationEvent& event) override;
  const RunRecord& record() const { return run_; }

 private:
  void showFigures();

  PanelProgress progress_;
  RunRecord run_;
  QTimer countdown_;
  OperationObserver* previous_;
};

// Writes the figures and the boot's stage of `run` into the panels that are up.
void ShowRunFigures(const RunRecord& run);
