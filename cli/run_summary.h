// The summary of a run, on stderr after every operation and as keys of the
// --json object: what was written where, how many bytes, the sector range
// with its flash addresses, the time taken and the retries; or where a
// failed or stopped run ended and what it kept.
#pragma once

#include <cstdint>
#include <string>

#include "base/events.h"
#include "cli/event_stream.h"
#include "ops/run_operation.h"

struct RunSummary {
  OperationKind what = OperationKind::NorDump;
  std::string file;      // the file written, with its folder; empty for the erase and the format
  bool appends = false;  // the dumps of dump.txt and TFS_Files.txt add to what the file held
  uint64_t bytes = 0;    // bytes this run wrote (or, for an erase, erased)
  double seconds = 0;
  bool hasRange = false;
  int32_t startSector = 0;
  int32_t endSector = 0;
  int32_t retries = 0;
  // How far the run got.
  int32_t filesDone = 0;
  int32_t fileCount = 0;
  int32_t lastSector = -1;  // the last sector erased
};

// The command's name for an operation, e.g. "dump-nor".
const char* OperationName(OperationKind what);

// Counts what the events tell: retries, NAND files received, sectors erased.
class RunTally : public OperationObserver {
 public:
  explicit RunTally(RunSummary& summary) : summary_(summary) {}
  void onEvent(const OperationEvent& event) override;

 private:
  RunSummary& summary_;
};

// "operation", "file", "bytes", "seconds", "range", "retries".
Json SummaryJson(const RunSummary& summary);

// One line for the operator, e.g. "dump-nor: sectors 126..128 (flash
// 0x7E0000..0x803FFF) appended to /w/dump.txt: 81920 bytes in 1.2 s, no retries."
std::string SummaryLine(const RunSummary& summary, const DownloadResult& result);
