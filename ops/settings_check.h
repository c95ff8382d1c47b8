// Checks of the operator's settings that the front ends run before the boot,
// so that a range the flash map does not hold never reaches a sequence.
#pragma once

#include <cstdint>

#include "base/context.h"

// nullptr when start..end (inclusive) is a range of the NOR sector map,
// else a sentence that tells the operator what is wrong.
const char* SectorRangeProblem(int32_t start, int32_t end);

// The longest handset path the bootstrap takes (the context keeps 42
// characters and a terminator).
inline constexpr int kNandPathMaxChars = static_cast<int>(sizeof(DownloadContext{}.v_NandPath)) - 1;

// nullptr when `path` fits the context and ends in a file name, else why not.
const char* NandPathProblem(const char* path);

// NandPathProblem, and also a last name that the transfer could not store
// as a PC file (".." , "a:b", a control character, a device name): such a
// path is refused here before the boot instead of by the transfer after it.
const char* HandsetPathProblem(const char* path);

// Stores `path` (at most kNandPathMaxChars characters are kept) and its
// length in the context, the rest of the path field zeroed.
void StoreNandPath(DownloadContext& context, const char* path);
