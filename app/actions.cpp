// The six actions: each marks its kind, locks the panel, asks for the
// handset, boots it, runs its sequence, shows the result and stops the link.
// The panel stays locked until the result panel is acknowledged.
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/callbacks.h"
#include "app/confirm_destruction.h"
#include "app/dump_resume.h"
#include "app/control_ids.h"
#include "app/pending_dump.h"
#include "app/operation_watch.h"
#include "app/port_device.h"
#include "app/work_folder.h"
#include "app/result_details.h"
#include "app/stopping.h"
#include "base/events.h"
#include "desc/tfs_description.h"
#include "base/context.h"
#include "ops/dump_options.h"
#include "ops/run_operation.h"
#include "app/panels.h"
#include "app/ui.h"
#include "platform/serial.h"
#include "report/plain_words.h"
#include "report/result_messages.h"
#include "app/result_display.h"

namespace {

// The result panel's button or another event of the same press must never
// start a second operation on the one serial link.
bool g_running = false;

constexpr const char* kTfsFileName = "tfs.cfg";
constexpr const char* kResumeRefusedTitle = "Resume";
constexpr const char* kStartOverRefusedTitle = "Start over";
constexpr const char* kNothingSentSuffix = " Nothing was sent.";
// The pop-up of a run refused before the boot: no result panel follows.
constexpr const char* kRefusedTitle = "Not started";

// The length the handset path is read with: 42 characters and the terminator.
constexpr int kNandPathBytes = sizeof(DownloadContext{}.v_NandPath);

enum class Lock { Dumping, Erasing };

// The switch-on prompt's words, with the port it waits on.
std::string SwitchOnText(int32_t port) {
  return "Switch the handset on now.\nWaiting for its boot ROM on COM" + std::to_string(port) +
         " (" + ComDeviceName(port) + ")...";
}

// Below the result panel's message: what was done, or where it ended and
// what was kept.
void showDetails(const OperationWatch& watch, const DownloadResult& result) {
  const RunRecord& run = watch.record();
  const int panel = ResultPanelFor(result, run.what);
  if (panel <= 0) return;
  const std::string details = ResultDetails(run);
  SetCtrlVal(panel, RESULT_DETAILS, details.c_str());
  // A NOR dump that did not end can go on from its first missing block.
  if (run.what == OperationKind::NorDump && result.kind != RESULT_OK && NorDumpResumable()) {
    SetCtrlAttribute(panel, RESULT_RESUME, ATTR_VISIBLE, 1);
  }
}

using Runner = std::function<DownloadResult(const OperationHooks&)>;

DownloadResult runAction(OperationKind what, Lock lock, const Runner& run = {}) {
  // The chosen adapter, wherever it is plugged in now.
  FollowChosenDevice();
  // The progress controls, the figures and the log follow the operation's events.
  OperationWatch watch(what);
  const CloseBoxAsksToStop closeBoxStops;

  OperationHooks hooks;
  const int32_t port = sg_DownloadContext.v_ComPort;
  hooks.beforeBoot = [lock, &watch] {
    if (lock == Lock::Dumping) {
      LockDuringDumping();
    } else {
      LockDuringErasing();
    }
    SetCtrlAttribute(dumper, MAIN_STOP, ATTR_DIMMED, 0);
    ProcessSystemEvents();
    v_PanelTurnOn = LoadPanel(0, kDumperUir, PANEL_TURN_ON);
    SetCtrlVal(v_PanelTurnOn, TURN_ON_TEXT, SwitchOnText(sg_DownloadContext.v_ComPort).c_str());
    ShowRunFigures(watch.record());
    DisplayPanel(v_PanelTurnOn);
  };
  hooks.beforeStop = [what, &watch, port](const DownloadResult& result) {
    // A line that is gone is told apart from a handset that refuses.
    watch.NoteLineLost(ComPortFailed(port));
    if (result.kind == RESULT_STOPPED) {
      ShowStoppedPanel();
    } else {
      ShowResult(result, what);
    }
    // A boot that failed before the bootstrap ran leaves the prompt up.
    if (v_PanelTurnOn > 0) DiscardPanel(v_PanelTurnOn);
    v_PanelTurnOn = 0;
    showDetails(watch, result);
  };
  const DownloadResult result = run ? run(hooks) : RunOperation(what, hooks);
  SetCtrlAttribute(dumper, MAIN_STOP, ATTR_DIMMED, 1);
  // The runner refused before the boot once it looked at the outputs: the
  // operator learns why, in a pop-up, since no result panel comes.
  if (RefusedBeforeTheBoot(result) && result.kind != RESULT_REFUSED) {
    const std::string words =
        ResultMessage(result.kind, result.code) + "\n\n" + PlainWords(result, watch.record());
    MessagePopup(kRefusedTitle, words.c_str());
  }
  // What the operation wrote there.
  ShowWorkFolder();
  return result;
}

// A resume or start over whose record does not prove the output: said
// with its reason, and the main panel given back.
bool RefusedForItsRecord(const char* title, bool startOver) {
  const std::string problem = NorResumeWords(startOver);
  if (problem.empty()) return false;
  MessagePopup(title, (problem + kNothingSentSuffix).c_str());
  UnlockAfterDump();
  return true;
}

// The result panels that a NOR dump's end may leave up.
int* const kDumpResultPanels[] = {&v_PanelStopped,    &v_PanelTimeout,    &v_PanelBootErr,
                                  &v_PanelCommandErr, &v_PanelGenericErr, &v_PanelLibPCErr,
                                  &v_PanelPendingDump};

// The result panel (or the question) goes; the main panel stays locked for
// the dump that goes on.
void DiscardDumpResultPanels() {
  for (int* panel : kDumpResultPanels) {
    if (*panel > 0) DiscardPanel(*panel);
    *panel = 0;
  }
}

// Common start of every action: only a commit, and never during another one.
bool starts(int event) { return event == EVENT_COMMIT && !g_running; }

class Running {
 public:
  Running() { g_running = true; }
  ~Running() { g_running = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

}  // namespace

bool OperationRunning() { return g_running; }

int dumper_start(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NorDump);
  // A fresh dump would go after the blocks of an interrupted one: asked first.
  if (AskAboutPendingDump()) return 0;
  InitControls();
  runAction(OperationKind::NorDump, Lock::Dumping);
  return 0;
}

int resume_dump(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  DiscardDumpResultPanels();
  if (RefusedForItsRecord(kResumeRefusedTitle, false)) return 0;
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NorDump);
  InitControls();
  const DownloadResult result = runAction(OperationKind::NorDump, Lock::Dumping, &ResumeNorDump);
  // Nothing was sent and no result panel came: the panel is given back.
  if (RefusedBeforeTheBoot(result)) UnlockAfterDump();
  return 0;
}

int start_over_dump(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  DiscardDumpResultPanels();
  if (RefusedForItsRecord(kStartOverRefusedTitle, true)) return 0;
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NorDump);
  InitControls();
  const DownloadResult result = runAction(OperationKind::NorDump, Lock::Dumping, &StartNorDumpOver);
  if (RefusedBeforeTheBoot(result)) UnlockAfterDump();
  return 0;
}

int Dump_NAND_File(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NandFile);
  runAction(OperationKind::NandFile, Lock::Dumping);
  return 0;
}

int Dump_NAND_Flex_File(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  char path[kNandPathBytes] = {};
  GetCtrlVal(dumper, MAIN_NAND_PATH, path, kNandPathBytes);
  sg_DownloadContext.v_NandPathLength = static_cast<uint8_t>(std::strlen(path));
  std::memcpy(sg_DownloadContext.v_NandPath, path, kNandPathBytes);
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NandPathFile);
  runAction(OperationKind::NandPathFile, Lock::Dumping);
  return 0;
}

int Dump_NAND_All_File(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NandAllFiles);
  const int32_t status = dwl10_200InitTFSDescription();
  if (status != STATUS_OK) {
    dwl52_13DisplayTFSFileErr(status);
    const std::string why = TfsFilePlainWords(
        status, (std::filesystem::current_path() / kTfsFileName).string());
    SetCtrlVal(v_PanelTFSFileErr, RESULT_DETAILS, why.c_str());
    // The files of an earlier load are still dumped; with none, the error
    // panel has said all there is, and nothing is sent.
    if (vg_TFSDescritpion.Files == nullptr || vg_TFSDescritpion.NbFiles <= 0) return 0;
  }
  runAction(OperationKind::NandAllFiles, Lock::Dumping);
  return 0;
}

int erase_go(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  if (!ConfirmNorErase(sg_DownloadContext.v_EraseStartSector,
                       sg_DownloadContext.v_EraseEndSector)) {
    return 0;
  }
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NorErase);
  InitControls_erase();
  ShowEraseProgress(true);
  runAction(OperationKind::NorErase, Lock::Erasing);
  return 0;
}

int format_volume(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  if (!ConfirmNandFormat()) return 0;
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NandFormat);
  runAction(OperationKind::NandFormat, Lock::Erasing);
  return 0;
}
