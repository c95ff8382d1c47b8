// Showing how an operation ended, and why a description file cannot be used,
// on the result and error panels.
#pragma once

#include <cstdint>

// Loads, fills and shows the panel for a result record. `flag` is not used.
void dwl52_10DisplayResult(int32_t kind, int32_t code, uint8_t flag);

// The error panels of the description files, one per family.
void dwl52_11DisplayFlashFileErr(int32_t code);
void dwl52_12DisplayConfigFileErr(int32_t code);
void dwl52_13DisplayTFSFileErr(int32_t code);
