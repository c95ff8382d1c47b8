// Link-control commands of the running bootstrap: GPIO, speed change and
// confirmation, PMU, switch-off.
#pragma once

#include <cstdint>

#include "base/context.h"
#include "cmd/command_codes.h"

inline constexpr int kSpeedRows = 13;
inline constexpr int kPcSpeeds = 9;
extern const uint8_t a_SpeedParameters[kSpeedRows][3];
extern const uint32_t a_PCSpeedValue[kPcSpeeds];

// Returns 1, CMD_BAD_ACK, CMD_BAD_SPEED_ACK, CMD_BAD_SPEED_CHECKSUM or
// CMD_SPEED_CONTROL (also, with nothing sent, for an index outside the PC rates). Before the rate changes it waits for the output queue to drain, at
// most `timeoutSeconds`, and not at all once the driver reports an error.
int32_t dwl11_50ChangeSpeed(int32_t timeoutSeconds, int32_t port, int32_t index);
int32_t dwl11_51SpeedControl(int32_t port);
int32_t dwl11_52SetPMU(int32_t port);
int32_t dwl11_53SetGPIO(int32_t port);
int32_t dwl11_7SwitchOffCommand(int32_t port);
int32_t dwl11_0SetSpeedAndPMU(DownloadContext context);
int32_t dwl11_8SetGPIO(DownloadContext context);
