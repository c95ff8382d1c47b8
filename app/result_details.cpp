/*
 * Builds the text shown under a result panel from a RunRecord. ResultDetails returns Success's
 * summary for RESULT_OK; otherwise it joins the plain-words cause (when there is one),
 * WhereItEnded and WhatWasKept, one per line. These three switch on the operation kind, and their
 * default case reports the record's list of files. ResultPanelFor maps a result to the global
 * handle of the panel that goes with it, or 0 for kinds it does not list.
 */
#include "app/result_details.h"

#include <filesystem>

#include "app/figures_text.h"
#include "app/stopping.h"
#include "base/flash_map.h"
#include "base/text_format.h"
#include "link/boot.h"
#include "app/panels.h"

namespace {

std::string PathIn(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

std::string TookText(const RunRecord& run) { return "Took " + DurationText(RunSeconds(run)) + "."; }

// Each file becomes an indented line "  folder/name (N bytes)"; with okOnly, files not marked ok
// are skipped. The result is empty when nothing is listed, which WhatWasKept tests for.
std::string FilesText(const RunRecord& run, bool okOnly) {
  std::string text;
  for (const RunRecord::File& f : run.files) {
    if (okOnly && !f.ok) continue;
    text += "\n  " + PathIn(run.folder, f.name) + " (" + std::to_string(f.bytes) + " bytes)";
  }
  return text;
}

std::string Success(const RunRecord& run) {
  switch (run.what) {
    case OperationKind::NorDump:
      return "Saved to " + OutputPath(run) + "\n" + std::to_string(run.done) + " bytes (" +
             SizeText(run.done) + "), " + SectorRangeText(run.startSector, run.endSector) + ".\n" +
             TookText(run);
    case OperationKind::NorErase:
      return "Erased " + SectorRangeText(run.startSector, run.endSector) + ".\n" + TookText(run);
    case OperationKind::NandFormat:
      return "The NAND volume is formatted.\n" + TookText(run);
    default:
      return (run.files.empty() ? std::string("No file was received.")
                                : "Saved:" + FilesText(run, true)) +
             "\n" + TookText(run);
  }
}

// Where an operation that did not succeed ended.
std::string WhereItEnded(const RunRecord& run) {
  // A rate of 0 with no identification means the link never came up, so the boot is described
  // instead, checking the latest stage first. With bootstrapTotal 2048, 2048 sent gives "after the
  // bootstrap was sent"; 1024 sent gives "1024 of 2048 bytes".
  if (run.rate == 0 && !run.identified) {
    if (run.bootstrapTotal > 0 && run.bootstrapSent >= run.bootstrapTotal) {
      return "Ended after the bootstrap was sent (" + std::to_string(run.bootstrapTotal) +
             " bytes), before it reported that it runs.";
    }
    if (run.bootstrapTotal > 0) {
      return "Ended while sending the bootstrap (" + std::to_string(run.bootstrapSent) + " of " +
             std::to_string(run.bootstrapTotal) + " bytes).";
    }
    if (run.answered) return "Ended after the handset answered, during the boot.";
    // waitStartMs stays -1 until a WaitingForHandset event is noted.
    if (run.waitStartMs >= 0) return "Ended while waiting for the handset to switch on.";
    return "Ended before the handset was asked for.";
  }
  switch (run.what) {
    case OperationKind::NorDump: {
      // nextOffset is the first offset not kept, so it is the block being read when the dump
      // ended; with no block read, the offset of sector 0 is reported instead.
      const uint32_t at = run.anyBlock ? run.nextOffset : SectorOffset(0);
      if (!run.anyBlock && run.total == 0) return "Ended before the first block was read.";
      return Format("Ended at the block at flash 0x%08X (sector %d).", kFlashBase + at,
                    SectorHolding(at));
    }
    case OperationKind::NorErase:
      // sector is -1 until the first SectorErase event arrives.
      if (run.sector < 0) return "Ended before the first sector was erased.";
      return "Ended at " + SectorsText(run.sector, run.sector) + " (flash " +
             FlashRangeText(run.sectorOffset, run.sectorOffset + SectorBytes(run.sector)) + ").";
    case OperationKind::NandFormat:
      return "Ended during the format of the NAND volume.";
    default:
      // filePosition is zero-based, so position 2 of count 5 reads "file 3 of 5". When no file is
      // in hand because the last one had ended, the last ended file is named.
      if (run.filePosition < 0) return "Ended before the first file.";
      return "Ended at file " + std::to_string(run.filePosition + 1) + " of " +
             std::to_string(run.fileCount) + ": " +
             (run.currentFile.empty() && !run.files.empty() ? run.files.back().name
                                                            : run.currentFile) +
             ".";
  }
}

std::string WhatWasKept(const RunRecord& run) {
  switch (run.what) {
    case OperationKind::NorDump:
      if (!run.anyBlock) return "Nothing was added to " + OutputPath(run) + ".";
      // The kept range is [firstOffset, nextOffset): first 0 and next 0x20000 report 131072 bytes.
      return "Kept in " + OutputPath(run) + ": whole blocks of flash " +
             FlashRangeText(run.firstOffset, run.nextOffset) + ", " +
             std::to_string(run.nextOffset - run.firstOffset) + " bytes (" +
             SizeText(run.nextOffset - run.firstOffset) + ").";
    case OperationKind::NorErase:
      // firstErased and lastErased track only sectors that reached Erased, so the asked range
      // shown after them can be wider.
      if (run.firstErased < 0) return "No sector was erased.";
      return "Erased: " + SectorRangeText(run.firstErased, run.lastErased) + " (asked: " +
             SectorsText(run.startSector, run.endSector) + ").";
    case OperationKind::NandFormat:
      // An empty string tells ResultDetails to add no line.
      return {};
    default: {
      const std::string files = FilesText(run, true);
      return files.empty() ? std::string("No file was received.") : "Received:" + files;
    }
  }
}

}  // namespace

std::string ResultDetails(const RunRecord& run) {
  if (run.result.kind == RESULT_OK) return Success(run);
  const std::string plain = PlainWords(run.result, run);
  // With no plain words, the text starts directly with where it ended, without a leading blank
  // line.
  std::string text = plain.empty() ? WhereItEnded(run) : plain + "\n" + WhereItEnded(run);
  const std::string kept = WhatWasKept(run);
  if (!kept.empty()) text += "\n" + kept;
  return text;
}

int ResultPanelFor(const DownloadResult& result, OperationKind what) {
  switch (result.kind) {
    // OperationKindValue 0 picks the dump's success panel, and any other value picks the erase's,
    // as display's `erasing` test does.
    case RESULT_OK: return OperationKindValue(what) == 0 ? v_PanelSuccessful : v_EraseSuccessful;
    case RESULT_LIB_PC_ERROR: return v_PanelLibPCErr;
    case RESULT_BOOT_ERROR:
      return result.code == BOOT_WAKEUP_TIMEOUT ? v_PanelTimeout : v_PanelBootErr;
    case RESULT_COMMAND_ERROR: return v_PanelCommandErr;
    case RESULT_DOWNLOAD_ERROR:
    case RESULT_SECTOR_START_NACK:
    case RESULT_SECTOR_ERROR:
    case RESULT_SECTOR_ACK_ERROR:
    case RESULT_BAD_CHECKSUM:
    case RESULT_DOWNLOAD_TIMEOUT: return v_PanelGenericErr;
    case RESULT_STOPPED: return v_PanelStopped;
    // Flash and config file errors, among other kinds, have no entry here and give 0.
    default: return 0;
  }
}
