// The operation sequences: what runs on the booted handset for each action.
// Each takes a copy of the context and returns how the operation ended.
#pragma once

#include <optional>

#include "base/context.h"
#include "ops/resume_record.h"

// NOR dump: GPIO and speed set-up, dump_flash, switch-off. Given `resume`,
// the dump continues the interrupted dump it describes; a resume that no
// longer fits its output or range gives {RESULT_REFUSED, 0}, and one read
// from another flash {RESULT_OTHER_FLASH, ...}, before anything is sent.
DownloadResult dwl3_0Generic5087(DownloadContext context,
                                 const std::optional<NorResume>& resume = std::nullopt);
DownloadResult dwl3_1DownloadSoftware(DownloadContext context,
                                      const std::optional<NorResume>& resume = std::nullopt);
// Appends the sectors v_DumpStartSector..v_DumpEndSector to the output of
// sg_DumpOptions ("dump.txt"), or given `resume` the blocks of its range
// that its record does not count yet to its output. A damaged block is read
// again up to sg_DumpOptions.retries times.
DownloadResult dump_flash(DownloadContext context,
                          const std::optional<NorResume>& resume = std::nullopt);
// Erases the sectors v_EraseStartSector..v_EraseEndSector.
DownloadResult flash_erase(DownloadContext context);
// Formats the NAND volume. Returns 1 when the set-up succeeded and the
// sequence ran to its end, 0 otherwise. `outcome`, when given, receives why
// the format failed ({RESULT_COMMAND_ERROR, set-up code},
// {RESULT_COMMAND_ERROR, CMD_BAD_NAND_FORMAT_ACK}) or {0, 0}.
int32_t NANDflash_erase(DownloadContext context, DownloadResult* outcome = nullptr);
// The NAND file of v_NandFileIndex, and the one at v_NandPath, each asked
// for again up to sg_DumpOptions.retries times while it arrives damaged.
DownloadResult Dump_NAND_Flash_File(DownloadContext context);
DownloadResult Dump_NAND_Flash_Flex_File(DownloadContext context);
// Every file of the description loaded last (vg_TFSDescritpion).
DownloadResult Dump_NAND_Flash_All_File(DownloadContext context);
