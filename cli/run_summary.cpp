/*
 * Turns a finished RunRecord into the operator's stderr sentence and into the --json keys.
 * SummaryLine sends a run that ended with RESULT_OK and code 0 to Done, and any other run to Kept
 * with "stopped" or "failed". Both switch on the operation kind to say what was written or dealt
 * with, and both end with the time taken and the retry count. Sector ranges appear as flash
 * offsets and as addresses raised by kFlashBase, and SummaryJson gives the same range as numbers.
 */
#include "cli/run_summary.h"

#include <cinttypes>

#include "base/flash_map.h"
#include "base/text_format.h"

namespace {

uint32_t RangeOffset(const RunRecord& run) { return SectorOffset(run.startSector); }

// The last byte is one before the end of the range: a range of 0x10000 bytes at offset 0x20000
// covers flash 0x020000..0x02FFFF, and each address is those values plus kFlashBase.
std::string RangeText(const RunRecord& run) {
  const uint32_t first = RangeOffset(run);
  const uint32_t last = first + RangeBytes(run) - 1;
  return Format("sectors %d..%d (flash 0x%06X..0x%06X, address 0x%08X..0x%08X)", run.startSector, run.endSector,
                first, last, kFlashBase + first, kFlashBase + last);
}

std::string RetriesText(int32_t retries) {
  if (retries == 0) return "no retries";
  // One retry gives "1 retry" and three give "3 retries"; zero has already returned as "no
  // retries".
  return Format("%d retr%s", retries, retries == 1 ? "y" : "ies");
}

std::string Ending(const RunRecord& run) {
  return Format(" in %.1f s, %s.", RunSeconds(run), RetriesText(run.retries).c_str());
}

std::string Aside(const RunRecord& run) {
  return Format(" (%.1f s, %s).", RunSeconds(run), RetriesText(run.retries).c_str());
}

std::string Done(const RunRecord& run) {
  const std::string name = OperationName(run.what);
  const std::string file = OutputPath(run);
  const char* how = run.appends ? "appended to" : "written to";
  // Each kind returns from its own case, so the line after the switch is reached only with a value
  // outside the listed kinds, and then the line is just the name.
  switch (run.what) {
    case OperationKind::NorDump:
      return Format("%s: %s %s %s: %" PRIu64 " bytes", name.c_str(), RangeText(run).c_str(), how, file.c_str(),
                    run.bytesWritten) +
             Ending(run);
    case OperationKind::NandFile:
    case OperationKind::NandPathFile:
      return Format("%s: %" PRIu64 " bytes %s %s", name.c_str(), run.bytesWritten, how, file.c_str()) + Ending(run);
    case OperationKind::NandAllFiles: {
      const int32_t received = FilesReceived(run);
      return Format("%s: %d file%s, %" PRIu64 " bytes %s %s", name.c_str(), received, received == 1 ? "" : "s",
                    run.bytesWritten, how, file.c_str()) +
             Ending(run);
    }
    case OperationKind::NorErase:
      return Format("%s: %s erased, %" PRIu64 " bytes", name.c_str(), RangeText(run).c_str(), run.bytesWritten) +
             Ending(run);
    case OperationKind::NandFormat:
      return Format("%s: the NAND volume was erased", name.c_str()) + Ending(run);
  }
  return name;
}

// What a failed or stopped run leaves behind.
std::string Kept(const RunRecord& run, const char* ended) {
  const std::string name = OperationName(run.what);
  const std::string file = OutputPath(run);
  switch (run.what) {
    case OperationKind::NorErase:
      // A lastEnded below zero means no sector finished, so no range can be named; otherwise the
      // range runs from the run's first sector up to lastEnded.
      if (run.lastEnded < 0) {
        return Format("%s: %s before any sector was erased", name.c_str(), ended) + Aside(run);
      }
      return Format("%s: %s after sector %d; sectors %d..%d were dealt with", name.c_str(), ended, run.lastEnded,
                    run.startSector, run.lastEnded) +
             Aside(run);
    case OperationKind::NandFormat:
      return Format("%s: %s", name.c_str(), ended) + Aside(run);
    case OperationKind::NandAllFiles:
      return Format("%s: %s after %d of %d files; %" PRIu64 " bytes were kept in %s", name.c_str(), ended,
                    FilesReceived(run), run.fileCount, run.bytesWritten, file.c_str()) +
             Aside(run);
    // The kinds not named above: the NOR dump and the two single-file NAND dumps.
    default:
      if (run.bytesWritten == 0) return Format("%s: %s with nothing written", name.c_str(), ended) + Aside(run);
      return Format("%s: %s; %" PRIu64 " bytes were kept in %s", name.c_str(), ended, run.bytesWritten,
                    file.c_str()) +
             Aside(run);
  }
}

}  // namespace

const char* OperationName(OperationKind what) {
  switch (what) {
    case OperationKind::NorDump:
      return "dump-nor";
    case OperationKind::NandFile:
      return "dump-nand-file";
    case OperationKind::NandPathFile:
      return "dump-nand-path";
    case OperationKind::NandAllFiles:
      return "dump-nand-all";
    case OperationKind::NorErase:
      return "erase-nor";
    case OperationKind::NandFormat:
      return "format-nand";
  }
  return "";
}

Json SummaryJson(const RunRecord& run) {
  Json keys = {{"operation", OperationName(run.what)}};
  const std::string file = OutputPath(run);
  // An empty path becomes JSON null rather than an empty string.
  keys["file"] = file.empty() ? Json(nullptr) : Json(file);
  keys["bytes"] = run.bytesWritten;
  // Milliseconds are as fine as a script needs.
  keys["seconds"] = static_cast<double>(static_cast<int64_t>(RunSeconds(run) * 1000.0 + 0.5)) / 1000.0;
  // With no range the key is still present, as null, so a script finds the same keys after every
  // run.
  if (run.hasRange) {
    keys["range"] = {{"start", run.startSector},
                     {"end", run.endSector},
                     {"offset", RangeOffset(run)},
                     {"address", kFlashBase + RangeOffset(run)},
                     {"bytes", RangeBytes(run)}};
  } else {
    keys["range"] = nullptr;
  }
  keys["retries"] = run.retries;
  return keys;
}

std::string SummaryLine(const RunRecord& run) {
  // Only RESULT_OK with code 0 counts as done; an OK result with a nonzero code, like any result
  // other than stopped, is reported as failed.
  if (run.result.kind == RESULT_OK && run.result.code == 0) return Done(run);
  if (run.result.kind == RESULT_STOPPED) return Kept(run, "stopped");
  return Kept(run, "failed");
}
