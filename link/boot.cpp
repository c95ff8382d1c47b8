#include "link/boot.h"

#include <cstdint>
#include <vector>

#include "base/events.h"
#include "link/bootstrap_download.h"
#include "link/reply_byte.h"
#include "link/spm_file.h"
#include "link/uart.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/serial.h"
#include "platform/stop.h"

namespace {

// Bytes of the boot exchange.
constexpr uint8_t kBootRomHello = 0xBE;     // the PCF5087 boot ROM announces itself
constexpr uint8_t kBootRomAnswer = 0x44;    // the PC's answer to it
constexpr uint8_t kBootstrapHello = 0x44;   // the started bootstrap reports
constexpr uint8_t kStackPointerSet = 0xA0;  // the bootstrap has set its stack pointer
constexpr uint8_t kGoAhead = 0x00;          // the PC lets the bootstrap go on
constexpr uint8_t kFlashIdFollows = 0xC2;   // the flash identity follows

constexpr int64_t kMsPerSecond = 1000;

bool isPcf5087Project(int32_t projectType) { return projectType == 1 || projectType == 2; }

}  // namespace

int32_t dwl1_2BootCoherence(int32_t ack, int32_t projectType) {
  if (static_cast<uint8_t>(ack) != kBootRomHello) return BOOT_UNKNOWN_PROCESSOR;
  return isPcf5087Project(projectType) ? 1 : BOOT_PROJECT_NOT_PCF5087;
}

int32_t dwl1_3GetTypeFlash(DownloadContext& context) {
  const int32_t port = context.v_ComPort;
  if (context.v_ProjectType != 0 && ReadReplyByte(port) != kFlashIdFollows) {
    return BOOT_NO_FLASH_ID_ACK;
  }
  context.v_FlashManufacturerId = ReadReplyByte(port);
  switch (context.v_FlashManufacturerId) {
    case kTimeoutByte:
      return BOOT_FLASH_ID_TIMEOUT;
    case 0x01:
    case 0xEC:
      context.v_FlashDeviceId = ReadReplyByte(port);
      // These two devices report one more identity byte.
      if (context.v_FlashDeviceId == 0xE3 || context.v_FlashDeviceId == 0xE4) ReadReplyByte(port);
      return 1;
    case 0x04:
    case 0x07:
    case 0x20:
    case 0x89:
    case 0x98:
    case 0xB0:
      context.v_FlashDeviceId = ReadReplyByte(port);
      return 1;
    default:
      return BOOT_UNKNOWN_MANUFACTURER;
  }
}

DownloadResult dwl1_0boot(DownloadContext& context) {
  const int32_t port = context.v_ComPort;
  const int32_t projectType = context.v_ProjectType;

  int32_t status = dwl12_0UartInit(port, kBootBaud, kParityEven, kBootTimeoutSeconds);
  if (status != 1) return {RESULT_LIB_PC_ERROR, status};

  std::vector<uint8_t> image(kSpmBufferBytes);
  uint32_t length = 0;
  status = dwl12_4LoadSpmFile(length, image.data(), projectType);
  if (status != 1) return {RESULT_LIB_PC_ERROR, status};
  // Refused before the handset is woken: its single data record cannot carry the image.
  if (projectType == 1 && length > kDataRecordMaxBytes) {
    return {RESULT_BOOT_ERROR, BOOT_NO_CHIP_SELECT_CONFIG};
  }

  if (projectType != 0) ComSetEscape(port, kEscapeSetDtr);
  Announce(WaitingForHandset{kBootTimeoutSeconds});
  // Whatever comes before the boot ROM's announcement is line noise of the
  // switch-on; the wait ends with the announcement, or once its time-out has
  // passed since it began, however much noise keeps coming.
  const int64_t wakeUpDeadline = ClockNowMs() + kBootTimeoutSeconds * kMsPerSecond;
  for (;;) {
    if (StopRequested()) return {RESULT_BOOT_ERROR, BOOT_WAKEUP_TIMEOUT};
    context.v_BootAck = ReadReplyByte(port);
    if (context.v_BootAck == kBootRomHello || context.v_BootAck == kTimeoutByte) break;
    if (ClockNowMs() >= wakeUpDeadline) {
      context.v_BootAck = kTimeoutByte;
      break;
    }
    // A stream of noise never makes the read wait, so the window is kept alive here.
    ProcessSystemEvents();
  }
  ComWrtByte(port, kBootRomAnswer);
  if (projectType != 0) ComSetEscape(port, kEscapeClearDtr);
  if (context.v_BootAck == kTimeoutByte) return {RESULT_BOOT_ERROR, BOOT_WAKEUP_TIMEOUT};
  Announce(HandsetAnswered{});

  // The configuration of the context being booted, not of the process-wide
  // one: the two agree for the window, but a caller may boot another context.
  status = dwl1_1ConfigurationBootstrap(port, projectType, image.data(), length,
                                        context.a_ChipSelectConfig);
  if (status != 1) return {RESULT_BOOT_ERROR, status};
  status = dwl1_2BootCoherence(context.v_BootAck, projectType);
  if (status != 1) return {RESULT_BOOT_ERROR, status};

  // The bootstrap reports once it runs; bytes before the report are skipped,
  // for at most the time-out from the start of the wait.
  const int64_t reportDeadline = ClockNowMs() + kBootTimeoutSeconds * kMsPerSecond;
  uint8_t last = ReadReplyByte(port);
  uint8_t skipped = 0;
  if (last != kBootstrapHello) {
    do {
      // Past the deadline only a stream of other bytes ends the wait here; a
      // silent line is read once more, as it always was.
      if (StopRequested() || (last != kTimeoutByte && ClockNowMs() >= reportDeadline)) {
        last = kTimeoutByte;
        break;
      }
      ProcessSystemEvents();
      last = ReadReplyByte(port);
      ++skipped;
    } while (last != kBootstrapHello && last != kTimeoutByte);
  }
  if (last != kBootstrapHello) {
    return {RESULT_BOOT_ERROR, BootNoStartReportCode(skipped, last)};
  }
  if (ReadReplyByte(port) != kStackPointerSet) {
    return {RESULT_BOOT_ERROR, BOOT_STACK_POINTER_NOT_SET};
  }

  Announce(BootstrapRunning{});
  if (projectType != 0) {
    ReadReplyByte(port);
    ReadReplyByte(port);
  }
  ReadReplyByte(port);
  ComWrtByte(port, kGoAhead);

  status = dwl1_3GetTypeFlash(context);
  if (status != 1) return {RESULT_BOOT_ERROR, status};
  Announce(HandsetIdentified{context.v_FlashManufacturerId, context.v_FlashDeviceId});
  return {RESULT_OK, 0};
}
