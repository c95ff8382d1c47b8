// The operation sequences: what runs on the booted handset for each action.
// Each takes a copy of the context and returns how the operation ended.
#pragma once

#include "base/context.h"

// NOR dump: GPIO and speed set-up, dump_flash, switch-off.
DownloadResult dwl3_0Generic5087(DownloadContext context);
DownloadResult dwl3_1DownloadSoftware(DownloadContext context);
// Appends the sectors v_DumpStartSector..v_DumpEndSector to the output of
// sg_DumpOptions ("dump.txt"), or with its resume flag the blocks its resume
// record does not count yet.
DownloadResult dump_flash(DownloadContext context);
// Erases the sectors v_EraseStartSector..v_EraseEndSector.
DownloadResult flash_erase(DownloadContext context);
// Formats the NAND volume. Returns 1 when the set-up succeeded and the
// sequence ran to its end, 0 otherwise. `outcome`, when given, receives why
// the format failed ({RESULT_COMMAND_ERROR, set-up code},
// {RESULT_COMMAND_ERROR, CMD_BAD_NAND_FORMAT_ACK}) or {0, 0}.
int32_t NANDflash_erase(DownloadContext context, DownloadResult* outcome = nullptr);
DownloadResult Dump_NAND_Flash_File(DownloadContext context);
DownloadResult Dump_NAND_Flash_Flex_File(DownloadContext context);
DownloadResult Dump_NAND_Flash_All_File(DownloadContext context);
