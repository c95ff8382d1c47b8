// The window's log: a timestamped line for each thing an operation does
// (port and device, flash identity, rate, each retry, sector and file, the
// result), shown in the main panel's log pane and appended to "dumper.log"
// beside the outputs, so that it can be sent along with a complaint.
#pragma once

#include <string>

#include "report/run_record.h"
#include "base/context.h"

inline constexpr const char* kLogFileName = "dumper.log";

// The line for `event` (the record already holds it), or empty when the
// event is not worth a line (every block of a dump).
std::string LogLineFor(const OperationEvent& event, const RunRecord& run,
                       const DownloadContext& context);
// The line that opens an operation: what it is and on which settings.
std::string LogOpeningLine(OperationKind what, const DownloadContext& context);

// Adds `line` with the time of day to the log pane and to dumper.log.
void WriteLogLine(const std::string& line);
