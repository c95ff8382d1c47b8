/*
 * Opens the handset's serial port through the engine with fixed framing, no flow control, empty
 * queues and DTR low, and closes it.
 */
#include "link/uart.h"

#include <string>

#include "platform/serial.h"

int32_t dwl12_0UartInit(int32_t port, int32_t baud, int32_t parity, int32_t timeoutSeconds) {
  const std::string name = "COM" + std::to_string(port);
  const int rc = OpenComConfig(port, name.c_str(), baud, parity, 8, 1, kQueueBytes, kQueueBytes);
  // Setting the top bit makes any engine failure negative: rc 5 returns 0x80000005.
  if (rc != 0) return static_cast<int32_t>(static_cast<uint32_t>(rc) | 0x80000000u);
  SetCTSMode(port, 0);
  SetXMode(port, 0);
  FlushInQ(port);
  FlushOutQ(port);
  ComSetEscape(port, kEscapeClearDtr);
  SetComTime(port, static_cast<double>(static_cast<uint32_t>(timeoutSeconds)));
  return 1;
}

void dwl12_1UartStop(int32_t port) {
  ComSetEscape(port, kEscapeClearDtr);
  CloseCom(port);
}
