// The summary of a run, on stderr after every operation and as keys of the
// --json object: what was written where, how many bytes, the sector range
// with its flash addresses, the time taken and the retries; or where a
// failed or stopped run ended and what it kept.
#pragma once

#include <cstdint>
#include <string>

#include "cli/event_stream.h"
#include "ops/run_operation.h"
#include "report/run_record.h"

// The command's name for an operation, e.g. "dump-nor".
const char* OperationName(OperationKind what);

// "operation", "file", "bytes", "seconds", "range", "retries".
Json SummaryJson(const RunRecord& run);

// One line for the operator, e.g. "dump-nor: sectors 126..128 (flash
// 0x7E0000..0x803FFF) appended to /w/dump.txt: 81920 bytes in 1.2 s, no retries."
std::string SummaryLine(const RunRecord& run);
