#include "app/operation_watch.h"

#include "app/control_ids.h"
#include "app/figures_text.h"
#include "app/operation_log.h"
#include "base/context.h"
#include "platform/clock.h"
#include "platform/panels.h"
#include "platform/ui.h"

namespace {

constexpr int kCountdownTickMs = 1000;
constexpr const char* kAnsweredText = "The handset answered.";

}  // namespace

void ShowRunFigures(const RunRecord& run) {
  const int64_t now = ClockNowMs();
  const std::string figures = FiguresLine(run, now);
  SetCtrlVal(dumper, MAIN_FIGURES, figures.c_str());
  if (v_PanelErase > 0) SetCtrlVal(v_PanelErase, ERASE_FIGURES, figures.c_str());
  if (v_PanelTurnOn > 0) {
    SetCtrlVal(v_PanelTurnOn, TURN_ON_STAGE, StageLine(run, now).c_str());
    if (run.answered) SetCtrlVal(v_PanelTurnOn, TURN_ON_TEXT, kAnsweredText);
  }
}

OperationWatch::OperationWatch(OperationKind what) : previous_(InstalledOperationObserver()) {
  run_.what = what;
  run_.startMs = ClockNowMs();
  countdown_.setInterval(kCountdownTickMs);
  QObject::connect(&countdown_, &QTimer::timeout, [this]() { showFigures(); });
  InstallOperationObserver(this);
  WriteLogLine(LogOpeningLine(what, sg_DownloadContext));
  showFigures();
}

OperationWatch::~OperationWatch() { InstallOperationObserver(previous_); }

void OperationWatch::showFigures() { ShowRunFigures(run_); }

void OperationWatch::onEvent(const OperationEvent& event) {
  run_.note(event, ClockNowMs());
  progress_.onEvent(event);
  const std::string line = LogLineFor(event, run_, sg_DownloadContext);
  if (!line.empty()) WriteLogLine(line);
  if (std::holds_alternative<WaitingForHandset>(event)) countdown_.start();
  if (run_.answered || run_.finished) countdown_.stop();
  showFigures();
  // Blocks pump events through the progress controls already; the boot's
  // stages are rare and each should show at once.
  if (!std::holds_alternative<BlockRead>(event)) ProcessSystemEvents();
}
