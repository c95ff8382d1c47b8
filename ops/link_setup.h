// The set-up every sequence runs on the freshly booted bootstrap before its
// own commands: the GPIO set-up, then the speed change (and PMU set-up).
#pragma once

#include <cstdint>

#include "cmd/link_control.h"
#include "base/context.h"

// Returns 1, or the status of the first set-up command that failed.
inline int32_t PrepareLink(const DownloadContext& context) {
  const int32_t gpio = dwl11_8SetGPIO(context);
  if (gpio != STATUS_OK) return gpio;
  return dwl11_0SetSpeedAndPMU(context);
}
