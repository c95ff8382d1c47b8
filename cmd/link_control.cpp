/*
 * Link control commands to the bootstrap: changing the line rate, confirming it, setting up the
 * PMU and GPIO, and switching off. A rate change sends one row of a_SpeedParameters, waits for the
 * output queued at the old rate to drain, reopens the port at the matching a_PCSpeedValue and
 * confirms with the speed-control command. dwl11_0SetSpeedAndPMU retries that change and then the
 * optional PMU set-up, and dwl11_8SetGPIO sends its command only for indices above
 * kLastStandardSpeedIndex.
 */
#include "cmd/link_control.h"

#include "cmd/command_codes.h"
#include "cmd/protocol.h"
#include "link/uart.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/serial.h"
#include "platform/stop.h"

const uint8_t a_SpeedParameters[kSpeedRows][3] = {
    {0x00, 0xFF, 0xEB}, {0x00, 0xFF, 0xF9}, {0x80, 0xFF, 0xFD}, {0x00, 0xFF, 0xFC},
    {0xB0, 0xFF, 0xFD}, {0x60, 0xFF, 0xFD}, {0x20, 0xFF, 0xFD}, {0x00, 0xFF, 0xFD},
    {0xB0, 0xFF, 0xFE}, {0xA0, 0xFF, 0xFE}, {0x90, 0xFF, 0xFE}, {0x80, 0xFF, 0xFE},
    {0x70, 0xFF, 0xFE},
};

const uint32_t a_PCSpeedValue[kPcSpeeds] = {38400,  115200, 230400, 203125, 220338,
                                            240740, 260000, 270833, 302325};

namespace {

constexpr uint8_t kCmdChangeSpeed = 0xE0;
constexpr uint8_t kCmdSwitchOff = 0xE8;
constexpr uint8_t kCmdSpeedControl = 0xE9;
constexpr uint8_t kCmdSetGpio = 0xEB;
constexpr uint8_t kCmdSetPmu = 0xEF;

constexpr uint8_t kSpeedParamsAck = 0xC3;
constexpr uint8_t kSpeedChecksumOk = 0x00;
constexpr uint8_t kSpeedControlAck = 0xCA;
constexpr uint8_t kGpioDone = 0xC9;
constexpr uint8_t kPmuDone = 0xCF;

constexpr int kSpeedControlTries = 4;
constexpr int kSpeedChangeAttempts = 4;
constexpr int kPmuAttempts = 3;
// Indices above this select a rate that is not a standard baud rate, which
// needs the GPIO set-up first.
constexpr int32_t kLastStandardSpeedIndex = 2;

// Waits until every queued byte has left at the old rate. Gives up at once
// when the driver reports an error or a stop is requested, and after
// `timeoutMs` when the queue never empties; the speed confirmation then
// tells whether the link holds.
void drainOutput(int32_t port, int64_t timeoutMs) {
  const int64_t deadline = ClockNowMs() + timeoutMs;
  for (;;) {
    const int queued = GetOutQLen(port);
    // A negative length, as from a driver error, ends the wait just as an empty queue does.
    if (queued <= 0 || StopRequested() || ClockNowMs() >= deadline) return;
    ProcessSystemEvents();
  }
}

}  // namespace

int32_t dwl11_50ChangeSpeed(int32_t timeoutSeconds, int32_t port, int32_t index) {
  // An index outside the PC rates is rejected before anything is sent.
  if (index < 0 || index >= kPcSpeeds) return CMD_SPEED_CONTROL;
  if (!SendCommand(port, kCmdChangeSpeed)) return CMD_BAD_ACK;

  const uint8_t* row = a_SpeedParameters[index];
  // The two check bytes are the 16-bit sum of the row, high byte first: a sum of 0x123 sends 0x01
  // then 0x23.
  const uint16_t sum = static_cast<uint16_t>(row[0] + row[1] + row[2]);
  const uint8_t block[5] = {row[0], row[1], row[2], static_cast<uint8_t>(sum >> 8),
                            static_cast<uint8_t>(sum & 0xFF)};
  ComWrt(port, block, sizeof block);
  if (ReadReplyByte(port) != kSpeedParamsAck) return CMD_BAD_SPEED_ACK;
  if (ReadReplyByte(port) != kSpeedChecksumOk) return CMD_BAD_SPEED_CHECKSUM;

  // The old rate must finish carrying the parameters before the port is reopened, or bytes still
  // queued would go out at the new rate.
  drainOutput(port, static_cast<int64_t>(timeoutSeconds) * 1000);
  dwl12_0UartInit(port, static_cast<int32_t>(a_PCSpeedValue[index]), kParityNone, timeoutSeconds);
  if (dwl11_51SpeedControl(port) != 1) return CMD_SPEED_CONTROL;
  return 1;
}

int32_t dwl11_51SpeedControl(int32_t port) {
  for (int attempt = 0; attempt < kSpeedControlTries; ++attempt) {
    if (SendCommand(port, kCmdSpeedControl, kSpeedControlAck)) return 1;
  }
  return CMD_SPEED_CONTROL;
}

int32_t dwl11_52SetPMU(int32_t port) {
  if (!SendCommand(port, kCmdSetPmu)) return CMD_BAD_ACK;
  if (ReadReplyByte(port) != kPmuDone) return CMD_BAD_PMU_ACK;
  // Reading this byte keeps it from being taken as the answer to the next command.
  ReadReplyByte(port);  // not examined
  return 1;
}

int32_t dwl11_53SetGPIO(int32_t port) {
  if (!SendCommand(port, kCmdSetGpio)) return CMD_BAD_ACK;
  if (ReadReplyByte(port) != kGpioDone) return CMD_BAD_GPIO_ACK;
  return 1;
}

int32_t dwl11_7SwitchOffCommand(int32_t port) {
  return SendCommand(port, kCmdSwitchOff) ? 1 : CMD_SWITCH_OFF;
}

int32_t dwl11_0SetSpeedAndPMU(DownloadContext context) {
  int32_t status = 0;
  // Up to four tries; when all of them fail, the code of the last try is returned.
  for (int attempt = 0; attempt < kSpeedChangeAttempts; ++attempt) {
    status = dwl11_50ChangeSpeed(kCommandTimeoutSeconds, context.v_ComPort, context.v_SpeedIndex);
    if (status == 1) break;
  }
  if (status != 1) return status;
  // The PMU set-up is sent only when the flag is exactly 1.
  if (context.v_PMUFlag != 1) return 1;
  for (int attempt = 0; attempt < kPmuAttempts; ++attempt) {
    status = dwl11_52SetPMU(context.v_ComPort);
    if (status == 1) break;
  }
  return status;
}

int32_t dwl11_8SetGPIO(DownloadContext context) {
  // Rates up to index 2 need no GPIO set-up, and 1 is returned without sending anything.
  if (context.v_SpeedIndex <= kLastStandardSpeedIndex) return 1;
  return dwl11_53SetGPIO(context.v_ComPort);
}
