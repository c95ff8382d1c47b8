// Locking the panels while an operation runs, and the result panels'
// acknowledgements that unlock them.
#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/stopping.h"
#include "base/context.h"
#include "app/panels.h"
#include "app/ui.h"

namespace {

// Main-panel controls dimmed during a dump, in this order.
constexpr int kDimmedWhileDumping[] = {4,  5,  13, 10, 14, 18, 15, 7,  6,  9,  2, 12,
                                       24, 16, 20, 25, 8,  27, 3,  11, 22, 23, 21};
// Erase-panel buttons and mode selector dimmed during an erase or format.
constexpr int kEraseButtons[] = {2, 3, 4, 12, 9};
// The range controls, dimmed too when a range is being erased.
constexpr int kEraseRange[] = {7, 6, 13};
// The main panel's actions that stay enabled beside the erase panel: dimmed
// while an erase or format runs, so that nothing else takes the serial link.
constexpr int kMainActionsBesideErase[] = {MAIN_DUMP_NAND_FILE, MAIN_DUMP_NAND_PATH,
                                           MAIN_DUMP_NAND_ALL};

constexpr int kModeRange = 1;

// The progress controls and their labels: they stay readable while the dump
// they show runs, though the dump's lock names them.
constexpr int kProgressControls[] = {MAIN_PROGRESS_1,    MAIN_PROGRESS_2,     MAIN_FLASH_OFFSET,
                                     MAIN_OFFSET_LABEL,  MAIN_PROGRESS_LABEL, MAIN_PERCENT_LABEL};

bool isProgressControl(int id) {
  for (int p : kProgressControls) {
    if (p == id) return true;
  }
  return false;
}

void setErasePanelDimmed(int dimmed) {
  for (int id : kEraseButtons) SetCtrlAttribute(v_PanelErase, id, ATTR_DIMMED, dimmed);
  if (sg_DownloadContext.v_EraseMode == kModeRange) {
    for (int id : kEraseRange) SetCtrlAttribute(v_PanelErase, id, ATTR_DIMMED, dimmed);
  }
  for (int id : kMainActionsBesideErase) SetCtrlAttribute(dumper, id, ATTR_DIMMED, dimmed);
}

void closeIfOpen(int& panel) {
  if (panel > 0) DiscardPanel(panel);
  panel = 0;
}

}  // namespace

void LockDuringDumping() {
  for (int id : kDimmedWhileDumping) {
    if (!isProgressControl(id)) SetCtrlAttribute(dumper, id, ATTR_DIMMED, 1);
  }
  // Beside the erase panel they were dimmed with the settings.
  for (int id : kProgressControls) SetCtrlAttribute(dumper, id, ATTR_DIMMED, 0);
  DiscardMenuBar(v_MenuBarHandle);
  // A dump started beside the open erase panel locks it too: its Close would
  // give the main panel's settings and menu bar back under the dump.
  if (ErasePanelOpen()) setErasePanelDimmed(1);
  ProcessSystemEvents();
}

void UnlockAfterDump() {
  if (ErasePanelOpen()) {
    // The main panel goes back to how the open erase panel keeps it.
    for (int id : kDimmedWhileDumping) SetCtrlAttribute(dumper, id, ATTR_DIMMED, 0);
    DimMainBesideErasePanel();
    setErasePanelDimmed(0);
  } else {
    v_MenuBarHandle = LoadMenuBar(dumper, kDumperUir, MENUBAR_MAIN);
    for (int id : kDimmedWhileDumping) SetCtrlAttribute(dumper, id, ATTR_DIMMED, 0);
  }
  ProcessSystemEvents();
}

void LockDuringErasing() {
  setErasePanelDimmed(1);
  ProcessSystemEvents();
}

void UnlockAfterErasing() {
  setErasePanelDimmed(0);
  ProcessSystemEvents();
}

int dump_successOK(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  closeIfOpen(v_PanelSuccessful);
  InitControls();
  UnlockAfterDump();
  return 0;
}

int erase_success_ok(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  closeIfOpen(v_EraseSuccessful);
  InitControls_erase();
  ShowEraseProgress(false);
  UnlockAfterErasing();
  return 0;
}

int timeout_ok(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  closeIfOpen(v_PanelTimeout);
  closeIfOpen(v_PanelCommandErr);
  closeIfOpen(v_PanelGenericErr);
  closeIfOpen(v_PanelBootErr);
  closeIfOpen(v_PanelLibPCErr);
  closeIfOpen(v_PanelStopped);
  if (sg_DownloadContext.v_OperationKind == 0) {
    InitControls();
    UnlockAfterDump();
  } else {
    InitControls_erase();
    ShowEraseProgress(false);
    UnlockAfterErasing();
  }
  return 0;
}

int description_error_ok(int panel, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  DiscardPanel(panel);
  if (panel == v_PanelTFSFileErr) v_PanelTFSFileErr = 0;
  if (panel == v_PanelFlashFileErr) v_PanelFlashFileErr = 0;
  if (panel == v_PanelConfFileErr) v_PanelConfFileErr = 0;
  return 0;
}
