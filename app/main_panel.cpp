// The main panel's settings callbacks, its progress reset, quitting and About.
#include <cstring>

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/invalid_range.h"
#include "app/port_device.h"
#include "app/remembered_settings.h"
#include "cmd/nand_file_table.h"
#include "base/context.h"
#include "app/panels.h"
#include "app/engine.h"
#include "app/ui.h"

namespace {

constexpr const char* kAboutTitle = "About";
constexpr const char* kShowLogText = "Show lo&g";
constexpr const char* kHideLogText = "Hide lo&g";
constexpr const char* kAboutText =
    "Tavrel Dumper V1.5\n"
    "Korvane NOR128M, NAND 128M \n"
    "Support: Tavrel service desk, service@tavrel.example";

// Stores a new dump-range bound unless it would put the start after the end;
// then the operator is told, and the control and the field keep their value.
void setDumpBound(int panel, int control, int32_t DownloadContext::*field) {
  int value = 0;
  GetCtrlVal(panel, control, &value);
  DownloadContext candidate = sg_DownloadContext;
  candidate.*field = value;
  if (candidate.v_DumpStartSector > candidate.v_DumpEndSector) {
    const bool isStart = field == &DownloadContext::v_DumpStartSector;
    ShowInvalidRange(kDumpRangeNames, isStart, value,
                     isStart ? candidate.v_DumpEndSector : candidate.v_DumpStartSector);
    SetCtrlVal(panel, control, static_cast<int>(sg_DownloadContext.*field));
    return;
  }
  sg_DownloadContext.*field = value;
  RememberSettings();
}

}  // namespace

int select_port(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  int value = 0;
  GetCtrlVal(panel, control, &value);
  // v_ComPort := the number; the device list follows it.
  ChoosePortNumber(value);
  RememberSettings();
  return 0;
}

int select_device(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  int value = 0;
  GetCtrlVal(panel, control, &value);
  ChooseDeviceEntry(value);
  RememberSettings();
  return 0;
}

int dwl51_62MMISelectSpeed(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  int value = 0;
  GetCtrlVal(panel, control, &value);
  sg_DownloadContext.v_SpeedIndex = value;
  RememberSettings();
  return 0;
}

int select_start(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  setDumpBound(panel, control, &DownloadContext::v_DumpStartSector);
  return 0;
}

int select_end(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  setDumpBound(panel, control, &DownloadContext::v_DumpEndSector);
  return 0;
}

int select_nand_file(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_VAL_CHANGED) return 0;
  int value = 0;
  GetCtrlVal(panel, control, &value);
  // Only the first files of the table have a selector byte of their own.
  if (value >= 0 && value < kNandSelectableFiles) sg_DownloadContext.v_NandFileIndex = value;
  return 0;
}

int dumper_exit(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  QuitUserInterface(0);
  CloseCVIRTE();
  return 0;
}

void about_display(int, int, void*, int) { MessagePopup(kAboutTitle, kAboutText); }

int fold_log(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int shown = 0;
  GetCtrlVal(panel, control, &shown);
  SetCtrlAttribute(panel, MAIN_LOG_PANE, ATTR_VISIBLE, shown);
  SetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, shown != 0 ? kHideLogText : kShowLogText);
  return 0;
}

void InitControls() {
  SetCtrlVal(dumper, MAIN_PROGRESS_1, 0);
  SetCtrlVal(dumper, MAIN_PROGRESS_2, 0);
  SetCtrlVal(dumper, MAIN_FLASH_OFFSET, 0);
  // The figures of the last run go with the progress they went with.
  SetCtrlVal(dumper, MAIN_FIGURES, "");
}
