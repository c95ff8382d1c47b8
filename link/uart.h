// Opening and closing the handset's serial port.
#pragma once

#include <cstdint>

inline constexpr int32_t kBootBaud = 38400;
inline constexpr int32_t kBootTimeoutSeconds = 25;
inline constexpr int32_t kCommandTimeoutSeconds = 10;
inline constexpr int kQueueBytes = 65536;

// Opens port "COM<port>" at `baud` with `parity` (0 none, 2 even), 8 data bits,
// 1 stop bit, no flow control, both queues empty, DTR low and every read and
// write bounded by `timeoutSeconds`. Returns 1, or the engine's negative error.
int32_t dwl12_0UartInit(int32_t port, int32_t baud, int32_t parity, int32_t timeoutSeconds);

// Lowers DTR and closes the port; harmless on a port that is not open.
void dwl12_1UartStop(int32_t port);
