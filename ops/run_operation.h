// One whole operation as an action runs it: the boot with the global
// context, the operation's sequence on a copy of it when the boot succeeded,
// and the port closed on every path.
//
// The window wraps its locks, the switch-on prompt and the result panels
// around the pieces; the command-line tool calls RunOperation. Nothing here
// prints: the result record says how the operation ended.
#pragma once

#include <cstdint>

#include "base/context.h"

enum class OperationKind {
  NorDump,       // the chosen NOR sectors into "dump.txt"
  NandFile,      // the NAND file of v_NandFileIndex
  NandPathFile,  // the NAND file at v_NandPath
  NandAllFiles,  // every file of the loaded file-system description
  NorErase,      // the chosen NOR sectors erased
  NandFormat,    // the NAND volume erased
};

// The v_OperationKind of an operation: 0 for the dumps, 1 for the erase and
// the format.
int32_t OperationKindValue(OperationKind what);

// Why `context` cannot run `what` (a sector range outside the flash map or
// reversed, a NAND path without a file name), or nullptr. The front ends show
// it and do not boot.
const char* OperationProblem(OperationKind what, const DownloadContext& context);

// Marks the operation in sg_DownloadContext and boots the handset with it.
// Leaves the port open whatever the result.
DownloadResult BootForOperation(OperationKind what);

// Runs the sequence of `what` on `context` (a copy of the global context
// taken after the boot). A format whose set-up failed raises the "Format
// error3" pop-up before returning; its result says why it failed.
DownloadResult RunSequence(OperationKind what, DownloadContext context);

// Closes the handset's port with DTR low.
void StopLink();

// The boot, the sequence when the boot succeeded, and StopLink on every path.
// The all-files dump sends the description loaded last: the caller loads
// "tfs.cfg" first and reports a failed load its own way.
DownloadResult RunOperation(OperationKind what);
