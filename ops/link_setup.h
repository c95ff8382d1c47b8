// The set-up every sequence runs on the freshly booted bootstrap before its
// own commands: the GPIO set-up, then the speed change (and PMU set-up).
#pragma once

#include <cstdint>

#include "base/context.h"
#include "base/events.h"
#include "cmd/link_control.h"

// Returns 1, or the status of the first set-up command that failed.
inline int32_t PrepareLink(const DownloadContext& context) {
  const int32_t gpio = dwl11_8SetGPIO(context);
  if (gpio != STATUS_OK) return gpio;
  const int32_t speed = dwl11_0SetSpeedAndPMU(context);
  if (speed == STATUS_OK && context.v_SpeedIndex >= 0 && context.v_SpeedIndex < kPcSpeeds) {
    Announce(LinkUp{static_cast<int32_t>(a_PCSpeedValue[context.v_SpeedIndex])});
  }
  return speed;
}
