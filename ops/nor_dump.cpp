// The NOR dump: the generic sequence around dump_flash, which appends the
// chosen sectors to the output file ("dump.txt" unless told otherwise) one
// 8 KiB block at a time, reading a damaged block again, and keeps the
// resume record beside the output true after every block.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/events.h"
#include "cmd/link_control.h"
#include "cmd/read.h"
#include "cmd/transfer_buffer.h"
#include "base/flash_map.h"
#include "ops/dump_options.h"
#include "ops/link_setup.h"
#include "ops/nor_resume.h"
#include "ops/resume_record.h"
#include "ops/retry.h"
#include "ops/sequences.h"
#include "ops/settings_check.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/stop.h"

namespace {

// Appends one block to the dump file. A failed or short write is cut back to
// the length the file had before, so that the file only ever holds whole
// blocks in address order.
bool AppendBlock(const char* output, const uint8_t* block) {
  long before = 0;
  if (GetFileInfo(output, &before) != 1) before = 0;
  if (ArrayToFile(output, block, kBlockBytes, true) == 0) return true;
  long after = 0;
  if (GetFileInfo(output, &after) == 1 && after > before) {
    std::error_code ignored;
    std::filesystem::resize_file(output, static_cast<uintmax_t>(before), ignored);
  }
  return false;
}

// The record a dump of `context`'s range begins with: a new one, or for a
// resumed dump the one on disk, which must be for the same range.
bool OpeningRecord(const DownloadContext& context, const std::string& output, ResumeRecord* record) {
  if (sg_DumpOptions.resume) {
    return ReadResumeRecord(output, record) && record->startSector == context.v_DumpStartSector &&
           record->endSector == context.v_DumpEndSector;
  }
  long length = 0;
  if (GetFileInfo(output.c_str(), &length) != 1 || length < 0) length = 0;
  *record = ResumeRecord{context.v_DumpStartSector, context.v_DumpEndSector,
                         static_cast<uint64_t>(length), 0, context.v_FlashManufacturerId,
                         context.v_FlashDeviceId};
  return true;
}

}  // namespace

DownloadResult dwl3_0Generic5087(DownloadContext context) {
  // A resumed dump goes no further than the boot on another handset's flash.
  const DownloadResult sameFlash = CheckResumedFlash(context);
  if (sameFlash.kind != RESULT_OK) return sameFlash;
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
  const std::string& output = sg_DumpOptions.output;
  ResumeRecord record;
  if (!OpeningRecord(context, output, &record) || record.blocksWritten > count) {
    return {RESULT_REFUSED, 0};
  }
  // The record is a help for a later resume; a dump goes on without it.
  WriteResumeRecord(output, record);
  uint8_t* buffer = TransferBuffer();
  const uint64_t total = static_cast<uint64_t>(count) * kBlockBytes;

  for (uint32_t i = record.blocksWritten; i < count; ++i) {
    const uint32_t address = kFlashBase + firstOffset + i * kBlockBytes;
    // Ctrl-C ends the dump between blocks; what was written stays.
    if (StopRequested()) return {RESULT_STOPPED, 0};
    const int32_t status = ReadBlockWithRetries(address, buffer, context.v_ComPort, sg_DumpOptions.retries);
    // A stop request also ends the serial waits, which fails the block in
    // progress: that is the stop, not a fault of the handset.
    if (status != STATUS_OK && StopRequested()) return {RESULT_STOPPED, 0};
    if (status != STATUS_OK) return {RESULT_COMMAND_ERROR, status};
    ProcessSystemEvents();
    if (!AppendBlock(output.c_str(), buffer)) return {RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED};
    record.blocksWritten = i + 1;
    WriteResumeRecord(output, record);
    Announce(BlockRead{address - kFlashBase, kBlockBytes, static_cast<uint64_t>(i + 1) * kBlockBytes,
                       total});
  }
  RemoveResumeRecord(output);
  return {};
}
