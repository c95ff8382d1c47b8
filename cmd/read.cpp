#include "cmd/read.h"

#include <cstring>

#include "cmd/command_codes.h"
#include "cmd/protocol.h"
#include "platform/serial.h"

namespace {

constexpr uint8_t kCmdRead = 0xE6;
constexpr uint8_t kReadParamsAck = 0xC7;

uint32_t byteSum(const uint8_t* data, uint32_t length) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < length; ++i) sum += data[i];
  return sum;
}

}  // namespace

int32_t dwl11_61ReadNAND(uint32_t length, uint8_t* buffer, int32_t port) {
  // Every byte may take up to one time-out after the previous one; the first
  // gap ends the waiting, so a silent handset costs one time-out per block.
  uint32_t got = static_cast<uint32_t>(ComRdEach(port, buffer, static_cast<int>(length)));
  uint8_t checksum[4] = {0, 0, 0, 0};
  const bool complete = got == length;
  if (complete) {
    ComRd(port, checksum, sizeof checksum);
  } else {
    // Whatever arrived meanwhile still belongs to this block; nothing more is awaited.
    got += static_cast<uint32_t>(
        ComRdNoWait(port, buffer + got, static_cast<int>(length - got)));
    std::memset(buffer + got, kTimeoutByte, length - got);
    if (got == length) ComRdNoWait(port, checksum, sizeof checksum);
  }
  const uint32_t received = static_cast<uint32_t>(checksum[0]) |
                            static_cast<uint32_t>(checksum[1]) << 8 |
                            static_cast<uint32_t>(checksum[2]) << 16 |
                            static_cast<uint32_t>(checksum[3]) << 24;
  // A block with a gap fails even if its stand-in bytes happen to balance the sum.
  return complete && received == byteSum(buffer, length) ? 1 : CMD_CHECKSUM;
}

int32_t dwl11_6ReadCommand(uint32_t address, uint32_t length, uint8_t* buffer, int32_t port) {
  if (!SendCommand(port, kCmdRead)) return CMD_BAD_READ_ACK;
  SendWord(port, length);
  SendWord(port, address);
  if (ReadReplyByte(port) != kReadParamsAck) return CMD_BAD_READ_PARAMS;
  return dwl11_61ReadNAND(length, buffer, port);
}
