// The erase panel: opening and closing it, the whole-flash / range choice and
// the range it writes into the download context.
#include "app/callbacks.h"
#include "base/flash_map.h"
#include "app/control_ids.h"
#include "app/invalid_range.h"
#include "app/remembered_settings.h"
#include "base/context.h"
#include "app/panels.h"
#include "app/ui.h"

int32_t prior_value_start = 0;
int32_t prior_value_end = 269;

namespace {

// The whole flash: the last two 8 KiB sectors are never erased with it.
constexpr int32_t kWholeFlashFirst = 0;

constexpr int kModeWholeFlash = 0;
constexpr int kModeRange = 1;

// Main-panel controls dimmed while the erase panel is open, in this order.
constexpr int kDimmedWhileErasePanel[] = {4, 5, 13, 10, 14, 18, 15, 7, 6,
                                          2, 3, 19, 16, 8, 9, 20, 25};

constexpr int kRangeControls[] = {ERASE_START_SECTOR, ERASE_END_SECTOR, ERASE_RANGE_HINT};

void dimMainPanel(int dimmed) {
  for (int id : kDimmedWhileErasePanel) SetCtrlAttribute(dumper, id, ATTR_DIMMED, dimmed);
}

// Whole flash: the range controls dimmed and showing the whole-flash range,
// which the context takes.
void chooseWholeFlash(int panel) {
  for (int id : kRangeControls) SetCtrlAttribute(panel, id, ATTR_DIMMED, 1);
  sg_DownloadContext.v_EraseStartSector = kWholeFlashFirst;
  sg_DownloadContext.v_EraseEndSector = kWholeFlashLastSector;
  SetCtrlVal(panel, ERASE_START_SECTOR, kWholeFlashFirst);
  SetCtrlVal(panel, ERASE_END_SECTOR, kWholeFlashLastSector);
}

// Sector range: the range last typed comes back, on screen and in the context.
void chooseRange(int panel) {
  for (int id : kRangeControls) SetCtrlAttribute(panel, id, ATTR_DIMMED, 0);
  sg_DownloadContext.v_EraseStartSector = prior_value_start;
  sg_DownloadContext.v_EraseEndSector = prior_value_end;
  SetCtrlVal(panel, ERASE_START_SECTOR, prior_value_start);
  SetCtrlVal(panel, ERASE_END_SECTOR, prior_value_end);
}

// Stores a new erase-range bound (and remembers it) unless it would put the
// start after the end; then the operator is told and nothing changes.
void setEraseBound(int panel, int control, int32_t DownloadContext::*field, int32_t& prior) {
  int value = 0;
  GetCtrlVal(panel, control, &value);
  DownloadContext candidate = sg_DownloadContext;
  candidate.*field = value;
  if (candidate.v_EraseStartSector > candidate.v_EraseEndSector) {
    const bool isStart = field == &DownloadContext::v_EraseStartSector;
    ShowInvalidRange(kEraseRangeNames, isStart, value,
                     isStart ? candidate.v_EraseEndSector : candidate.v_EraseStartSector);
    SetCtrlVal(panel, control, static_cast<int>(sg_DownloadContext.*field));
    return;
  }
  sg_DownloadContext.*field = value;
  prior = value;
  RememberSettings();
}

}  // namespace

void erase_flash(int, int, void*, int) {
  sg_DownloadContext.v_EraseMode = kModeWholeFlash;
  DiscardMenuBar(v_MenuBarHandle);
  dimMainPanel(1);
  v_PanelErase = LoadPanel(0, kDumperUir, PANEL_ERASE);
  // The panel opens on "whole flash"; the context follows what it shows.
  chooseWholeFlash(v_PanelErase);
  DisplayPanel(v_PanelErase);
}

int erase_exit(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  v_MenuBarHandle = LoadMenuBar(dumper, kDumperUir, MENUBAR_MAIN);
  dimMainPanel(0);
  DiscardPanel(v_PanelErase);
  v_PanelErase = 0;
  return 0;
}

int erase_select(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  int mode = 0;
  GetCtrlVal(panel, control, &mode);
  sg_DownloadContext.v_EraseMode = mode;
  if (mode == kModeWholeFlash) {
    chooseWholeFlash(panel);
  } else if (mode == kModeRange) {
    chooseRange(panel);
  }
  return 0;
}

int erase_start(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  setEraseBound(panel, control, &DownloadContext::v_EraseStartSector, prior_value_start);
  return 0;
}

int erase_end(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  setEraseBound(panel, control, &DownloadContext::v_EraseEndSector, prior_value_end);
  return 0;
}

bool ErasePanelOpen() { return v_PanelErase > 0; }

void DimMainBesideErasePanel() { dimMainPanel(1); }

void InitControls_erase() {
  SetCtrlVal(v_PanelErase, ERASE_FLASH_OFFSET, 0);
  SetCtrlVal(v_PanelErase, ERASE_CURRENT_SECTOR, 0);
  // The figures of the last erase go with the progress they went with.
  SetCtrlVal(v_PanelErase, ERASE_FIGURES, "");
}

void ShowEraseProgress(bool shown) {
  SetCtrlAttribute(v_PanelErase, ERASE_PROGRESS_PANE, ATTR_VISIBLE, shown ? 1 : 0);
}
