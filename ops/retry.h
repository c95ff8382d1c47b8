// Asking again for a NOR block or a NAND file that arrived damaged, or a NOR
// block whose read the handset answered with a wrong byte: the line is
// first left to fall quiet, and whatever still arrives of the bad copy is
// thrown away, so that the new answer starts clean.
#pragma once

#include <cstdint>

#include "base/events.h"
#include "link/reply_byte.h"

// The line counts as quiet after this long without a byte.
inline constexpr int32_t kQuietLineMs = 50;

// Waits until no byte has come for kQuietLineMs, dropping what arrives, for
// at most one command time-out in all; the port's time-out is the command
// time-out afterwards.
void AwaitQuietLine(int32_t port);

// True when a transfer that ended with `status` may be asked for again, on a
// port that still works, without a stop request: a checksum error or bytes
// that stopped coming (CMD_CHECKSUM), or a read acknowledge
// (CMD_BAD_READ_ACK, CMD_BAD_READ_PARAMS) that came wrong, `answer` being
// the byte that came. An acknowledge that never came is not asked for again:
// a silent handset would only cost another time-out.
bool WorthRetrying(int32_t status, int32_t port, uint8_t answer = kTimeoutByte);

// Ends the read of the NOR block at `address` (kBlockBytes into `buffer`)
// that StartReadCommand began with `started` (its status) and `answer`,
// asking again up to `retries` more times while it fails in a way worth
// retrying. Each new try is announced as a RetryAttempt first. Returns the
// status of the last try.
int32_t FinishBlockWithRetries(uint32_t address, int32_t started, uint8_t answer, uint8_t* buffer,
                               int32_t port, int32_t retries);
