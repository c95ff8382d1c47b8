#include "app/operation_watch.h"

#include <filesystem>

#include "app/control_ids.h"
#include "app/figures_text.h"
#include "app/operation_log.h"
#include "base/context.h"
#include "base/flash_map.h"
#include "cmd/nand_file_table.h"
#include "ops/dump_options.h"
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

OperationWatch::OperationWatch(OperationKind what) : previous_(InstalledOperationObserver()) {
  run_.what = what;
  run_.startMs = ClockNowMs();
  const DownloadContext& c = sg_DownloadContext;
  facts_.device = ComDeviceName(c.v_ComPort);
  facts_.folder = std::filesystem::current_path().string();
  if (what == OperationKind::NorDump) {
    facts_.outputFile = sg_DumpOptions.output;
    facts_.norDump = true;
    facts_.rangeOffset = SectorOffset(c.v_DumpStartSector);
  } else if (what == OperationKind::NandFile) {
    facts_.nandIndex = c.v_NandFileIndex;
    facts_.nandFile = DUMPFileNumber[static_cast<size_t>(c.v_NandFileIndex)];
  } else if (what == OperationKind::NandPathFile) {
    facts_.nandFile = c.v_NandPath;
  }
  fanOut_.Add(&progress_);
  fanOut_.Add(&factsRecorder_);
  fanOut_.Add(this);
  InstallOperationObserver(&fanOut_);
  WriteLogLine(LogOpeningLine(what, sg_DownloadContext));
  showFigures();
}

OperationWatch::~OperationWatch() { InstallOperationObserver(previous_); }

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
