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
// Once the handset answered, the prompt's instruction is done; its stage
// line below says what the boot does next.
constexpr const char* kAnsweredText = "The handset is on: keep it connected.";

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
  run_.note(event, ClockNowMs());
  const std::string line = LogLineFor(event, run_, sg_DownloadContext);
  if (!line.empty()) WriteLogLine(line);
  const bool repaint = std::visit(*this, event);
  showFigures();
  // The boot's stages are rare and each should show at once.
  if (repaint) ProcessSystemEvents();
}

bool OperationWatch::operator()(const WaitingForHandset&) {
  countdown_.Start(kCountdownTickMs, [this] { showFigures(); });
  return true;
}

bool OperationWatch::operator()(const HandsetAnswered&) {
  countdown_.Stop();
  return true;
}

bool OperationWatch::operator()(const BootstrapRunning&) {
  // The handset is on, and the prompt asking for it goes.
  if (v_PanelTurnOn > 0) {
    DiscardPanel(v_PanelTurnOn);
    v_PanelTurnOn = 0;
  }
  return true;
}

bool OperationWatch::operator()(const PopupRaised& popup) {
  // The operation waits until the operator has closed it.
  MessagePopup(popup.title.c_str(), popup.text.c_str());
  return true;
}

bool OperationWatch::operator()(const OperationFinished&) {
  // A boot that failed before the handset answered still counts down.
  countdown_.Stop();
  NoteRunOutput(run_);
  return true;
}
