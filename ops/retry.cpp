/*
 * Reads a NOR block again after a checksum failure. Before each new try, the line is drained until
 * it falls quiet, so that the tail of the bad copy cannot mix into the next answer.
 */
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
  // The time-out is given in seconds here: 50 / 1000.0 = 0.05.
  SetComTime(port, kQuietLineMs / kMsPerSecond);
  uint8_t dropped[kDrainChunkBytes];
  // A line that never falls quiet still ends the wait at the command time-out.
  while (!StopRequested() && ClockNowMs() < giveUpAt) {
    ComRdNoWait(port, dropped, kDrainChunkBytes);
    // A single-byte read that times out means kQuietLineMs passed with no byte. A byte that does
    // arrive is dropped along with the rest.
    if (ComRdByte(port) == kComTimeout) break;
  }
  FlushInQ(port);
  SetComTime(port, kCommandTimeoutSeconds);
}

bool WorthRetrying(int32_t status, int32_t port) {
  return status == CMD_CHECKSUM && !ComPortFailed(port) && !StopRequested();
}

int32_t ReadBlockWithRetries(uint32_t address, uint8_t* buffer, int32_t port, int32_t retries) {
  int32_t status = dwl11_6ReadCommand(address, kBlockBytes, buffer, port);
  // With retries = 2, the tries are announced as attempt 2 of 3 and 3 of 3. With retries = 0, only
  // the first read runs.
  for (int32_t retry = 1; retry <= retries && WorthRetrying(status, port); ++retry) {
    RetryAttempt attempt;
    attempt.unit = RetryAttempt::Unit::Block;
    // The offset is reported relative to kFlashBase.
    attempt.offset = address - kFlashBase;
    attempt.code = status;
    attempt.attempt = retry + 1;
    attempt.tries = retries + 1;
    Announce(attempt);
    AwaitQuietLine(port);
    status = dwl11_6ReadCommand(address, kBlockBytes, buffer, port);
  }
  return status;
}
