#include "cli/run_summary.h"

#include <cinttypes>

#include "base/flash_map.h"
#include "base/text_format.h"

namespace {

uint32_t RangeOffset(const RunSummary& s) { return SectorOffset(s.startSector); }
uint32_t RangeBytes(const RunSummary& s) {
  return SectorOffset(s.endSector) + SectorBytes(s.endSector) - SectorOffset(s.startSector);
}

std::string RangeText(const RunSummary& s) {
  const uint32_t first = RangeOffset(s);
  const uint32_t last = first + RangeBytes(s) - 1;
  return Format("sectors %d..%d (flash 0x%06X..0x%06X, address 0x%08X..0x%08X)", s.startSector, s.endSector,
                first, last, kFlashBase + first, kFlashBase + last);
}

std::string RetriesText(int32_t retries) {
  if (retries == 0) return "no retries";
  return Format("%d retr%s", retries, retries == 1 ? "y" : "ies");
}

std::string Ending(const RunSummary& s) {
  return Format(" in %.1f s, %s.", s.seconds, RetriesText(s.retries).c_str());
}

std::string Aside(const RunSummary& s) {
  return Format(" (%.1f s, %s).", s.seconds, RetriesText(s.retries).c_str());
}

std::string Done(const RunSummary& s) {
  const std::string name = OperationName(s.what);
  const char* how = s.appends ? "appended to" : "written to";
  switch (s.what) {
    case OperationKind::NorDump:
      return Format("%s: %s %s %s: %" PRIu64 " bytes", name.c_str(), RangeText(s).c_str(), how, s.file.c_str(),
                    s.bytes) +
             Ending(s);
    case OperationKind::NandFile:
    case OperationKind::NandPathFile:
      return Format("%s: %" PRIu64 " bytes %s %s", name.c_str(), s.bytes, how, s.file.c_str()) + Ending(s);
    case OperationKind::NandAllFiles:
      return Format("%s: %d file%s, %" PRIu64 " bytes %s %s", name.c_str(), s.filesDone,
                    s.filesDone == 1 ? "" : "s", s.bytes, how, s.file.c_str()) +
             Ending(s);
    case OperationKind::NorErase:
      return Format("%s: %s erased, %" PRIu64 " bytes", name.c_str(), RangeText(s).c_str(), s.bytes) + Ending(s);
    case OperationKind::NandFormat:
      return Format("%s: the NAND volume was erased", name.c_str()) + Ending(s);
  }
  return name;
}

// What a failed or stopped run leaves behind.
std::string Kept(const RunSummary& s, const char* ended) {
  const std::string name = OperationName(s.what);
  switch (s.what) {
    case OperationKind::NorErase:
      if (s.lastSector < 0) return Format("%s: %s before any sector was erased", name.c_str(), ended) + Aside(s);
      return Format("%s: %s after sector %d; sectors %d..%d were dealt with", name.c_str(), ended, s.lastSector,
                    s.startSector, s.lastSector) +
             Aside(s);
    case OperationKind::NandFormat:
      return Format("%s: %s", name.c_str(), ended) + Aside(s);
    case OperationKind::NandAllFiles:
      return Format("%s: %s after %d of %d files; %" PRIu64 " bytes were kept in %s", name.c_str(), ended,
                    s.filesDone, s.fileCount, s.bytes, s.file.c_str()) +
             Aside(s);
    default:
      if (s.bytes == 0) return Format("%s: %s with nothing written", name.c_str(), ended) + Aside(s);
      return Format("%s: %s; %" PRIu64 " bytes were kept in %s", name.c_str(), ended, s.bytes, s.file.c_str()) +
             Aside(s);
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

void RunTally::onEvent(const OperationEvent& event) {
  if (std::holds_alternative<RetryAttempt>(event)) {
    ++summary_.retries;
  } else if (const auto* file = std::get_if<NandFile>(&event)) {
    if (file->listed) summary_.fileCount = file->count;
    if (file->ended && file->ok) ++summary_.filesDone;
  } else if (const auto* sector = std::get_if<SectorErase>(&event)) {
    if (sector->state != SectorState::Erasing) summary_.lastSector = sector->sector;
  }
}

Json SummaryJson(const RunSummary& s) {
  Json keys = {{"operation", OperationName(s.what)}};
  keys["file"] = s.file.empty() ? Json(nullptr) : Json(s.file);
  keys["bytes"] = s.bytes;
  // Milliseconds are as fine as a script needs.
  keys["seconds"] = static_cast<double>(static_cast<int64_t>(s.seconds * 1000.0 + 0.5)) / 1000.0;
  if (s.hasRange) {
    keys["range"] = {{"start", s.startSector},
                     {"end", s.endSector},
                     {"offset", RangeOffset(s)},
                     {"address", kFlashBase + RangeOffset(s)},
                     {"bytes", RangeBytes(s)}};
  } else {
    keys["range"] = nullptr;
  }
  keys["retries"] = s.retries;
  return keys;
}

std::string SummaryLine(const RunSummary& s, const DownloadResult& result) {
  if (result.kind == RESULT_OK && result.code == 0) return Done(s);
  if (result.kind == RESULT_STOPPED) return Kept(s, "stopped");
  return Kept(s, "failed");
}
