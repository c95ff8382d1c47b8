#include "app/operation_watch.h"

#include <filesystem>

#include "app/control_ids.h"
#include "app/figures_text.h"
#include "app/operation_log.h"
#include "base/context.h"
#include "platform/serial_ports.h"
#include "platform/clock.h"
#include "app/panels.h"
#include "app/ui.h"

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

OperationWatch::OperationWatch(OperationKind what)
    : run_(PlanRunRecord(what, sg_DownloadContext, ComDeviceName(sg_DownloadContext.v_ComPort),
                         std::filesystem::current_path().string(), ClockNowMs())) {
  fanOut_.Add(&progress_);
  fanOut_.Add(this);
  WriteLogLine(LogOpeningLine(what, sg_DownloadContext));
  showFigures();
}

void OperationWatch::showFigures() { ShowRunFigures(run_); }

void OperationWatch::onEvent(const OperationEvent& event) {
  // The bootstrap runs: the handset is on, and the prompt goes.
  if (std::holds_alternative<BootstrapRunning>(event) && v_PanelTurnOn > 0) {
    DiscardPanel(v_PanelTurnOn);
    v_PanelTurnOn = 0;
  }
  // The operation waits until the operator has closed it.
  if (const auto* popup = std::get_if<PopupRaised>(&event)) {
    MessagePopup(popup->title.c_str(), popup->text.c_str());
  }
  run_.note(event, ClockNowMs());
  const std::string line = LogLineFor(event, run_, sg_DownloadContext);
  if (!line.empty()) WriteLogLine(line);
  if (std::holds_alternative<WaitingForHandset>(event)) {
    countdown_.Start(kCountdownTickMs, [this] { showFigures(); });
  }
  if (run_.answered || run_.finished) countdown_.Stop();
  showFigures();
  // Blocks pump events through the progress controls already; the boot's
  // stages are rare and each should show at once.
  if (!std::holds_alternative<BlockRead>(event)) ProcessSystemEvents();
}
