// The NOR dump: the generic sequence around dump_flash, which appends the
// chosen sectors to "dump.txt" one 8 KiB block at a time.
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/events.h"
#include "cmd/link_control.h"
#include "cmd/read.h"
#include "cmd/transfer_buffer.h"
#include "base/flash_map.h"
#include "ops/link_setup.h"
#include "ops/sequences.h"
#include "ops/settings_check.h"
#include "platform/files.h"
#include "platform/stop.h"
#include "platform/ui.h"

namespace {

// Appends one block to the dump file. A failed or short write is cut back to
// the length the file had before, so that the file only ever holds whole
// blocks in address order.
bool AppendBlock(const uint8_t* block) {
  long before = 0;
  if (GetFileInfo(kDumpFileName, &before) != 1) before = 0;
  if (ArrayToFile(kDumpFileName, block, kBlockBytes, true) == 0) return true;
  long after = 0;
  if (GetFileInfo(kDumpFileName, &after) == 1 && after > before) {
    std::error_code ignored;
    std::filesystem::resize_file(kDumpFileName, static_cast<uintmax_t>(before), ignored);
  }
  return false;
}

}  // namespace

DownloadResult dwl3_0Generic5087(DownloadContext context) {
  const int32_t setUp = PrepareLink(context);
  if (setUp != STATUS_OK) return {RESULT_COMMAND_ERROR, setUp};

  DownloadResult result = context.v_SkipDownload != 0
                              ? DownloadResult{RESULT_DOWNLOAD_ERROR, 0}
                              : dwl3_1DownloadSoftware(context);
  if (result.kind == RESULT_OK) {
    const int32_t off = dwl11_7SwitchOffCommand(context.v_ComPort);
    if (off != STATUS_OK) result = {RESULT_COMMAND_ERROR, off};
  }
  return result;
}

DownloadResult dwl3_1DownloadSoftware(DownloadContext context) { return dump_flash(context); }

DownloadResult dump_flash(DownloadContext context) {
  const int32_t start = context.v_DumpStartSector;
  const int32_t end = context.v_DumpEndSector;
  // The front ends refuse such a range before the boot; here it reads nothing.
  if (SectorRangeProblem(start, end) != nullptr) return {};

  const uint32_t firstOffset = SectorOffset(start);
  const uint32_t count = (SectorOffset(end) + SectorBytes(end) - firstOffset) / kBlockBytes;
  uint32_t address = kFlashBase + firstOffset;
  uint8_t* buffer = TransferBuffer();
  const uint64_t total = static_cast<uint64_t>(count) * kBlockBytes;

  for (uint32_t i = 0; i < count; ++i, address += kBlockBytes) {
    // Ctrl-C ends the dump between blocks; what was written stays.
    if (StopRequested()) return {RESULT_STOPPED, 0};
    const int32_t status = dwl11_6ReadCommand(address, kBlockBytes, buffer, context.v_ComPort);
    // A stop request also ends the serial waits, which fails the block in
    // progress: that is the stop, not a fault of the handset.
    if (status != STATUS_OK && StopRequested()) return {RESULT_STOPPED, 0};
    if (status != STATUS_OK) return {RESULT_COMMAND_ERROR, status};
    ProcessSystemEvents();
    if (!AppendBlock(buffer)) return {RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED};
    Announce(BlockRead{address - kFlashBase, kBlockBytes, static_cast<uint64_t>(i + 1) * kBlockBytes,
                       total});
  }
  return {};
}
