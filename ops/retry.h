// Asking again for a NOR block or a NAND file that arrived damaged: the line
// is first left to fall quiet, and whatever still arrives of the bad copy is
// thrown away, so that the new answer starts clean.
#pragma once

#include <cstdint>

#include "base/events.h"

// The line counts as quiet after this long without a byte.
inline constexpr int32_t kQuietLineMs = 50;

// Waits until no byte has come for kQuietLineMs, dropping what arrives, for
// at most one command time-out in all; the port's time-out is the command
// time-out afterwards.
void AwaitQuietLine(int32_t port);

// True when a transfer that ended with `status` may be asked for again:
// a checksum error or bytes that stopped coming (CMD_CHECKSUM), on a port that still
// works, without a stop request.
bool WorthRetrying(int32_t status, int32_t port);

// Reads the NOR block at `address` (kBlockBytes into `buffer`), asking up to
// `retries` more times while it fails with CMD_CHECKSUM. Each new try is announced as
// a RetryAttempt first. Returns the status of the last try.
int32_t ReadBlockWithRetries(uint32_t address, uint8_t* buffer, int32_t port, int32_t retries);
