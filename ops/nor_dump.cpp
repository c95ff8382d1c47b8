// The NOR dump: the generic sequence around dump_flash, which appends the
// chosen sectors to the output file ("dump.txt" unless told otherwise) one
// 8 KiB block at a time, reading a damaged block again, and keeps the
// resume record beside the output true after every block. Handed the resume
// of an interrupted dump, it appends that dump's missing blocks instead.
#include <cstdint>
#include <optional>
#include <string>

#include "base/events.h"
#include "base/sha256.h"
#include "cmd/link_control.h"
#include "cmd/read.h"
#include "cmd/transfer_buffer.h"
#include "base/flash_map.h"
#include "ops/dump_options.h"
#include "ops/link_setup.h"
#include "ops/resume_record.h"
#include "ops/retry.h"
#include "ops/sequences.h"
#include "ops/settings_check.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/stop.h"

namespace {

// Whether `resume` may continue on the handset booted into `context`: it is
// for the context's range, its output is still as it left it, and the
// handset's flash is the one its first blocks were read from.
DownloadResult ResumeFits(const NorResume& resume, const DownloadContext& context) {
  const ResumeRecord& record = resume.record;
  if (record.startSector != context.v_DumpStartSector ||
      record.endSector != context.v_DumpEndSector || !NorResumeHolds(resume)) {
    return {RESULT_REFUSED, 0};
  }
  if (record.manufacturerId != context.v_FlashManufacturerId ||
      record.deviceId != context.v_FlashDeviceId) {
    return {RESULT_OTHER_FLASH,
            OtherFlashCode(context.v_FlashManufacturerId, context.v_FlashDeviceId,
                           record.manufacturerId, record.deviceId)};
  }
  return {};
}

// The record a fresh dump of `context`'s range into `output` begins with.
ResumeRecord OpeningRecord(const DownloadContext& context, const std::string& output) {
  uint64_t length = 0;
  if (!FileLength(output.c_str(), &length)) length = 0;
  return ResumeRecord{context.v_DumpStartSector, context.v_DumpEndSector, length, 0,
                      context.v_FlashManufacturerId, context.v_FlashDeviceId};
}

}  // namespace

DownloadResult dwl3_0Generic5087(DownloadContext context, const std::optional<NorResume>& resume) {
  // A resume that no longer fits goes no further than the boot.
  if (resume) {
    const DownloadResult fits = ResumeFits(*resume, context);
    if (fits.kind != RESULT_OK) return fits;
  }
  const int32_t setUp = PrepareLink(context);
  if (setUp != STATUS_OK) return {RESULT_COMMAND_ERROR, setUp};

  DownloadResult result = context.v_SkipDownload != 0
                              ? DownloadResult{RESULT_DOWNLOAD_ERROR, 0}
                              : dwl3_1DownloadSoftware(context, resume);
  if (result.kind == RESULT_OK) {
    const int32_t off = dwl11_7SwitchOffCommand(context.v_ComPort);
    if (off != STATUS_OK) result = {RESULT_COMMAND_ERROR, off};
  }
  return result;
}

DownloadResult dwl3_1DownloadSoftware(DownloadContext context,
                                      const std::optional<NorResume>& resume) {
  return dump_flash(context, resume);
}

DownloadResult dump_flash(DownloadContext context, const std::optional<NorResume>& resume) {
  const int32_t start = context.v_DumpStartSector;
  const int32_t end = context.v_DumpEndSector;
  // The front ends refuse such a range before the boot; here it reads nothing.
  if (SectorRangeProblem(start, end) != nullptr) return {};

  const uint32_t firstOffset = SectorOffset(start);
  const uint32_t count = (SectorOffset(end) + SectorBytes(end) - firstOffset) / kBlockBytes;
  if (resume) {
    const DownloadResult fits = ResumeFits(*resume, context);
    if (fits.kind != RESULT_OK) return fits;
  }
  const std::string& output = resume ? resume->output : sg_DumpOptions.output;
  ResumeRecord record = resume ? resume->record : OpeningRecord(context, output);
  if (record.blocksWritten > count) return {RESULT_REFUSED, 0};
  // The hash goes on from the blocks the record keeps, which must be the ones it proves.
  Sha256 kept;
  if (resume && (!HashKeptBlocks(output, record, &kept) || Sha256Of(kept) != record.keptSha256)) {
    return {RESULT_REFUSED, 0};
  }
  const int32_t port = context.v_ComPort;
  uint8_t* buffer = TransferBuffer();
  const uint64_t total = static_cast<uint64_t>(count) * kBlockBytes;
  auto addressOf = [firstOffset](uint32_t block) { return kFlashBase + firstOffset + block * kBlockBytes; };

  uint8_t answer = 0;
  int32_t started = record.blocksWritten < count && !StopRequested()
                        ? StartReadCommand(addressOf(record.blocksWritten), kBlockBytes, port, &answer)
                        : STATUS_OK;
  // The record is a help for a later resume; a dump goes on without it.
  if (!resume) WriteResumeRecord(output, record);

  for (uint32_t i = record.blocksWritten; i < count; ++i) {
    const uint32_t address = addressOf(i);
    // Ctrl-C ends the dump between blocks; what was written stays, its record true.
    if (StopRequested()) return {RESULT_STOPPED, 0};
    const int32_t status = FinishBlockWithRetries(address, started, answer, buffer, port, sg_DumpOptions.retries);
    // A stop request also ends the serial waits, which fails the block in
    // progress: that is the stop, not a fault of the handset.
    if (status != STATUS_OK && StopRequested()) return {RESULT_STOPPED, 0};
    if (status != STATUS_OK) return {RESULT_COMMAND_ERROR, status};
    ProcessSystemEvents();
    // A block reaches the file whole or not at all, so that the file only
    // ever holds whole blocks in address order.
    if (!AppendWhole(output.c_str(), buffer, kBlockBytes)) {
      return {RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED};
    }
    Sha256Add(kept, buffer, kBlockBytes);
    // The line carries the next block while this one is made durable: the
    // output is synced before the record that counts the block replaces the
    // one before, so the output runs at most one block ahead of its record.
    if (i + 1 < count && !StopRequested()) {
      started = StartReadCommand(addressOf(i + 1), kBlockBytes, port, &answer);
    }
    SyncFileData(output.c_str());
    record.blocksWritten = i + 1;
    record.keptSha256 = Sha256Of(kept);
    WriteResumeRecord(output, record);
    Announce(BlockRead{address - kFlashBase, kBlockBytes, static_cast<uint64_t>(i + 1) * kBlockBytes, total});
  }
  RemoveResumeRecord(output);
  return {};
}
