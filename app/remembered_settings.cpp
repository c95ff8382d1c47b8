/*
 * Carries the port, the speed and the dump and erase sector ranges between runs.
 * RestoreRememberedSettings reads each kept value into sg_DownloadContext or into the erase's
 * prior_value pair, then puts the speed and the dump range on the main panel; RememberSettings
 * writes the same keys back. The device choice is kept and restored by its own calls, and is
 * restored last.
 */
#include "app/remembered_settings.h"

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/port_device.h"
#include "base/context.h"
#include "base/flash_map.h"
#include "cmd/link_control.h"
#include "app/panels.h"
#include "app/ui.h"

namespace {

// The kept value of `key` when it lies within [min, max].
bool Read(const char* key, int min, int max, int32_t& out) {
  // `out` is written only when the read succeeds and the value lies in [min, max]; a kept port of
  // 0, for example, fails the lower bound of 1 and leaves the current port as it was.
  int value = 0;
  if (!ReadSetting(key, value) || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

void RestoreRememberedSettings() {
  DownloadContext& c = sg_DownloadContext;
  Read("port", 1, kMaxComPort, c.v_ComPort);
  Read("speedIndex", 0, kPcSpeeds - 1, c.v_SpeedIndex);
  int32_t start = c.v_DumpStartSector;
  int32_t end = c.v_DumpEndSector;
  // Both ends are read into temporaries and copied only when both read and start <= end, so a kept
  // pair such as start 5, end 3, or a pair with one end missing, leaves the context's range whole.
  if (Read("dump/start", 0, kLastSector, start) && Read("dump/end", 0, kLastSector, end) &&
      start <= end) {
    c.v_DumpStartSector = start;
    c.v_DumpEndSector = end;
  }
  // The temporaries are reset to the erase's current values because the dump reads above may have
  // changed them.
  start = prior_value_start;
  end = prior_value_end;
  if (Read("erase/start", 0, kLastSector, start) &&
      Read("erase/end", 0, kLastSector, end) && start <= end) {
    prior_value_start = start;
    prior_value_end = end;
  }
  // The panel gets the context's values whether they were restored or left at their defaults; the
  // port is not put on the panel here.
  SetCtrlVal(dumper, MAIN_SPEED, static_cast<int>(c.v_SpeedIndex));
  SetCtrlVal(dumper, MAIN_START_SECTOR, static_cast<int>(c.v_DumpStartSector));
  SetCtrlVal(dumper, MAIN_END_SECTOR, static_cast<int>(c.v_DumpEndSector));
  // The device after the number, which it may change.
  RestoreDeviceChoice();
}

void RememberSettings() {
  const DownloadContext& c = sg_DownloadContext;
  WriteSetting("port", c.v_ComPort);
  WriteSetting("speedIndex", c.v_SpeedIndex);
  WriteSetting("dump/start", c.v_DumpStartSector);
  WriteSetting("dump/end", c.v_DumpEndSector);
  WriteSetting("erase/start", prior_value_start);
  WriteSetting("erase/end", prior_value_end);
  RememberDeviceChoice();
}
