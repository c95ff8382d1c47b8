// The six actions: each marks its kind, locks the panel, asks for the
// handset, boots it, runs its sequence, shows the result and stops the link.
// The panel stays locked until the result panel is acknowledged.
#include <cstring>

#include "app/callbacks.h"
#include "base/events.h"
#include "desc/tfs_description.h"
#include "base/context.h"
#include "ops/run_operation.h"
#include "platform/panels.h"
#include "platform/ui.h"
#include "report/panel_progress.h"
#include "report/result_display.h"

namespace {

// The result panel's button or another event of the same press must never
// start a second operation on the one serial link.
bool g_running = false;

// The length the handset path is read with: 42 characters and the terminator.
constexpr int kNandPathBytes = sizeof(DownloadContext{}.v_NandPath);

enum class Lock { Dumping, Erasing };

void runAction(OperationKind what, Lock lock) {
  // The main and erase panels' progress controls follow the operation's events.
  PanelProgress progress;
  OperationObserver* const previous = InstalledOperationObserver();
  InstallOperationObserver(&progress);

  bool booted = false;
  OperationHooks hooks;
  hooks.beforeBoot = [lock] {
    if (lock == Lock::Dumping) {
      LockDuringDumping();
    } else {
      LockDuringErasing();
    }
    ProcessSystemEvents();
    v_PanelTurnOn = LoadPanel(0, kDumperUir, PANEL_TURN_ON);
    DisplayPanel(v_PanelTurnOn);
  };
  hooks.afterBoot = [&booted](const DownloadResult& boot) { booted = boot.kind == RESULT_OK; };
  hooks.beforeStop = [&booted](const DownloadResult& result) {
    dwl52_10DisplayResult(result.kind, result.code, 1);
    // A boot that failed before the handset answered leaves the prompt up.
    if (!booted) DiscardPanel(v_PanelTurnOn);
  };
  RunOperation(what, hooks);
  InstallOperationObserver(previous);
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
  InitControls();
  runAction(OperationKind::NorDump, Lock::Dumping);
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
  if (status != STATUS_OK) dwl52_13DisplayTFSFileErr(status);
  runAction(OperationKind::NandAllFiles, Lock::Dumping);
  return 0;
}

int erase_go(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NorErase);
  InitControls_erase();
  runAction(OperationKind::NorErase, Lock::Erasing);
  return 0;
}

int format_volume(int, int, int event, void*, int, int) {
  if (!starts(event)) return 0;
  const Running running;
  sg_DownloadContext.v_OperationKind = OperationKindValue(OperationKind::NandFormat);
  runAction(OperationKind::NandFormat, Lock::Erasing);
  return 0;
}
