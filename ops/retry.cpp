#include "ops/retry.h"

#include "base/flash_map.h"
#include "cmd/command_codes.h"
#include "cmd/read.h"
#include "link/uart.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/stop.h"

namespace {

constexpr int kDrainChunkBytes = 4096;
constexpr double kMsPerSecond = 1000.0;

}  // namespace

void AwaitQuietLine(int32_t port) {
  const int64_t giveUpAt = ClockNowMs() + int64_t{kCommandTimeoutSeconds} * 1000;
  SetComTime(port, kQuietLineMs / kMsPerSecond);
  uint8_t dropped[kDrainChunkBytes];
  // A line that never falls quiet still ends the wait at the command time-out.
  while (!StopRequested() && ClockNowMs() < giveUpAt) {
    ComRdNoWait(port, dropped, kDrainChunkBytes);
    if (ComRdByte(port) == kComTimeout) break;
  }
  FlushInQ(port);
  SetComTime(port, kCommandTimeoutSeconds);
}

bool WorthRetrying(int32_t status, int32_t port, uint8_t answer) {
  const bool worth = status == CMD_CHECKSUM ||
                     ((status == CMD_BAD_READ_ACK || status == CMD_BAD_READ_PARAMS) && answer != kTimeoutByte);
  return worth && !ComPortFailed(port) && !StopRequested();
}

int32_t FinishBlockWithRetries(uint32_t address, int32_t started, uint8_t answer, uint8_t* buffer,
                               int32_t port, int32_t retries) {
  int32_t status = started == 1 ? FinishReadCommand(kBlockBytes, buffer, port, &answer) : started;
  for (int32_t retry = 1; retry <= retries && WorthRetrying(status, port, answer); ++retry) {
    RetryAttempt attempt;
    attempt.unit = RetryAttempt::Unit::Block;
    attempt.offset = address - kFlashBase;
    attempt.code = status;
    attempt.attempt = retry + 1;
    attempt.tries = retries + 1;
    Announce(attempt);
    AwaitQuietLine(port);
    status = StartReadCommand(address, kBlockBytes, port, &answer);
    if (status == 1) status = FinishReadCommand(kBlockBytes, buffer, port, &answer);
  }
  return status;
}
