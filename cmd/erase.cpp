/*
 * Sends the NOR sector erase and the NAND format commands and decodes the erase replies into the
 * codes of command_codes.h, with 1 for success. A sector erase is dwl11_4EraseFlash followed
 * either by dwl11_5FlashEraseResult or by the two reply readers called directly.
 */
#include "cmd/erase.h"

#include "cmd/command_codes.h"
#include "cmd/protocol.h"
#include "platform/serial.h"

namespace {

constexpr uint8_t kCmdAddressErase = 0xE3;
constexpr uint8_t kCmdNandErase = 0xEC;
// The bootstrap refuses a sector erase with this byte; no parameters follow.
constexpr uint8_t kEraseRefused = 0xC1;
constexpr uint8_t kEraseTakenInHand = 0xC5;

constexpr uint8_t kEraseFailed = 0xF3;
constexpr uint8_t kEraseFailedDq6 = 0xF4;
constexpr uint8_t kEraseFailedDq6Bis = 0xF5;
constexpr uint8_t kEraseDone = 0xF6;

}  // namespace

int32_t dwl11_4EraseFlash(uint8_t command, uint32_t address, uint32_t size, uint8_t lead,
                          int32_t port, uint8_t* reply) {
  uint8_t ack = 0;
  const bool accepted = SendCommand(port, command, kAck, &ack);
  if (reply != nullptr) *reply = ack;
  // The parameters follow unless the bootstrap refused outright: the address erase sends only the
  // address, the sector erase sends the lead byte, the size and the address, and any other command
  // sends nothing more.
  if (ack != kEraseRefused) {
    if (command == kCmdAddressErase) {
      SendWord(port, address);
    } else if (command == kCmdSectorErase) {
      ComWrtByte(port, lead);
      SendWord(port, size);
      SendWord(port, address);
    }
  }
  return accepted ? 1 : CMD_BAD_ERASE_ACK;
}

int32_t ReadEraseTakenInHand(int32_t port) {
  return ReadReplyByte(port) == kEraseTakenInHand ? 1 : CMD_ERASE_ABORTED;
}

int32_t ReadEraseOutcome(int32_t port) {
  switch (ReadReplyByte(port)) {
    case kEraseDone:
      return 1;
    case kEraseFailed:
      return CMD_ERASE_FAILED;
    case kEraseFailedDq6:
      return CMD_ERASE_FAILED_DQ6;
    case kEraseFailedDq6Bis:
      return CMD_ERASE_FAILED_DQ6_BIS;
    default:
      return CMD_ERASE_DEFAULT_ABORTED;
  }
}

int32_t dwl11_5FlashEraseResult(DownloadContext context) {
  const int32_t port = context.v_ComPort;
  // With project type 0 the taken-in-hand reply is not read, and the first byte that comes is
  // taken as the outcome.
  if (context.v_ProjectType != 0) {
    const int32_t taken = ReadEraseTakenInHand(port);
    if (taken != 1) return taken;
  }
  return ReadEraseOutcome(port);
}

int32_t dwl11_9NANDflash_erase(int32_t port) {
  return SendCommand(port, kCmdNandErase) ? 1 : CMD_BAD_NAND_FORMAT_ACK;
}
