// What a result panel says below its message: on success the file, the
// bytes, the sector range with its flash addresses and the time taken; on a
// failure or a stop, where the operation ended and what it kept.
#pragma once

#include <string>

#include "report/run_record.h"
#include "report/plain_words.h"

// The run's files are named with its folder. A problem's cause and remedy
// in plain words come first.
std::string ResultDetails(const RunRecord& run);

// The panel ShowResult (or the window, for a stop) showed for `result` of
// the operation `what`, or 0.
int ResultPanelFor(const DownloadResult& result, OperationKind what);
