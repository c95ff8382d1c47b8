// Showing how an operation ended, and why a description file cannot be used,
// on the result and error panels.
#pragma once

#include <cstdint>

#include "base/result.h"
#include "ops/run_operation.h"

// Loads, fills and shows the panel for a result record; a success shows the
// dump's or the erase's panel as the global v_OperationKind says. `flag` is
// not used.
void dwl52_10DisplayResult(int32_t kind, int32_t code, uint8_t flag);
// The same for the operation `what`, which the window passes as it knows it.
void ShowResult(const DownloadResult& result, OperationKind what);

// The error panels of the description files, one per family.
void dwl52_11DisplayFlashFileErr(int32_t code);
void dwl52_12DisplayConfigFileErr(int32_t code);
void dwl52_13DisplayTFSFileErr(int32_t code);
