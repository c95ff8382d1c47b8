// Erasing a NOR sector and formatting the NAND volume.
#pragma once

#include <cstdint>

#include "base/context.h"
#include "cmd/command_codes.h"

inline constexpr uint8_t kCmdSectorErase = 0xE4;

// Returns 1 or CMD_BAD_ERASE_ACK. The byte that answered the command goes to
// `reply` when one is given (kTimeoutByte when none came).
int32_t dwl11_4EraseFlash(uint8_t command, uint32_t address, uint32_t size, uint8_t lead,
                          int32_t port, uint8_t* reply = nullptr);
// The two replies that follow a sector erase, read and decoded here for every
// caller. The first, by which the bootstrap takes the erase in hand: 1 or
// CMD_ERASE_ABORTED.
int32_t ReadEraseTakenInHand(int32_t port);
// The second, which tells how the erase ended: 1, CMD_ERASE_FAILED,
// CMD_ERASE_FAILED_DQ6, CMD_ERASE_FAILED_DQ6_BIS or CMD_ERASE_DEFAULT_ABORTED.
int32_t ReadEraseOutcome(int32_t port);
// Reads how a sector erase ended, the first reply only for a project type
// other than 0. Returns 1 or one of the codes of the two replies.
int32_t dwl11_5FlashEraseResult(DownloadContext context);
// Sends the NAND erase; the completion byte is left to the caller. Returns 1 or
// CMD_BAD_NAND_FORMAT_ACK.
int32_t dwl11_9NANDflash_erase(int32_t port);
