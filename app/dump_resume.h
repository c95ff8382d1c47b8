// Continuing a NOR dump that stopped or failed on the way, or starting it
// over, through the resume record beside the dump's output file
// (sg_DumpOptions.output, "dump.txt" unless chosen otherwise): the window's
// Resume and Start over buttons.
#pragma once

#include <string>

#include "base/result.h"
#include "ops/run_operation.h"

// True when the output file holds the first blocks of a dump that can continue.
bool NorDumpResumable();
// Why the interrupted dump cannot be continued (or, with `startOver`,
// started over), in plain words; empty when it can.
std::string NorResumeWords(bool startOver);
// Runs the rest of that dump with the window's hooks; {RESULT_REFUSED, 0}
// with nothing sent when there is nothing to continue.
DownloadResult ResumeNorDump(const OperationHooks& hooks);
// Removes the interrupted dump's blocks from "dump.txt" (its record proves
// which) and dumps the main panel's range afresh; {RESULT_REFUSED, 0} with
// nothing sent or changed when the record does not prove them.
DownloadResult StartNorDumpOver(const OperationHooks& hooks);
