// Continuing a NOR dump that stopped or failed on the way, through the
// resume record beside the dump's output file (sg_DumpOptions.output,
// "dump.txt" unless chosen otherwise): the window's Resume button.
#pragma once

#include "base/result.h"
#include "ops/run_operation.h"

// True when the output file holds the first blocks of a dump that can continue.
bool NorDumpResumable();
// Runs the rest of that dump with the window's hooks; {RESULT_REFUSED, 0}
// with nothing sent when there is nothing to continue.
DownloadResult ResumeNorDump(const OperationHooks& hooks);
