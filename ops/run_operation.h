// The one way an operation runs, for the window, the command-line tool and
// the tests alike: the settings check, the boot with the global context, the
// operation's sequence on a copy of it when the boot succeeded, and the port
// closed with DTR low on every path. Nothing here prints: the result record
// says how the operation ended, and the operation events say what happened.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/context.h"
#include "ops/resume_record.h"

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

// Why "dwl87.spm" cannot be a bootstrap although it is there, in plain
// words, or empty: it is a FIFO, a directory or a device (reading one may
// never end), or it is empty. A missing file is the boot's to report.
std::string BootstrapProblem();

// The PC files `what` appends to, as `context` and `resume` set it (the
// NOR dump's output, the NAND file, "TFS_Files.txt"); none for the erase and
// the format. Relative names are the work folder's.
std::vector<std::string> OperationOutputs(OperationKind what, const DownloadContext& context,
                                          const std::optional<NorResume>& resume = std::nullopt);

// True for the results by which RunOperation refuses a run before the port
// opens, once it looked at the settings and the outputs: nothing was sent,
// no hook ran, and no result panel follows.
bool RefusedBeforeTheBoot(const DownloadResult& result);

// Where a front end wraps its own steps around the run.
struct OperationHooks {
  // Before the port opens (the window locks its panels and asks for the handset).
  std::function<void()> beforeBoot;
  // Once the boot has ended, whatever its result.
  std::function<void(const DownloadResult& boot)> afterBoot;
  // Once the operation has ended, while the port is still open (the window
  // shows its result panel here).
  std::function<void(const DownloadResult& result)> beforeStop;
};

// Runs the sequence of `what` on `context` (a copy of the global context
// taken after the boot); the NOR dump continues `resume` when given. A
// format whose set-up failed raises the "Format error3" pop-up before
// returning; its result says why it failed.
DownloadResult RunSequence(OperationKind what, DownloadContext context,
                           const std::optional<NorResume>& resume = std::nullopt);

// The whole operation on sg_DownloadContext. A sector range outside the map
// or reversed gives {RESULT_REFUSED, 0} with nothing sent; a BootstrapProblem
// gives {RESULT_LIB_PC_ERROR, LIBPC_SPM_NOT_FOUND}, the code of a missing
// "dwl87.spm", before the port opens (a handset path is the command's to
// refuse, as the window expects). An operation that failed after a stop
// request gives {RESULT_STOPPED, 0}. The all-files dump sends the
// description loaded last: the caller loads "tfs.cfg" first and reports a
// failed load its own way; a description that lists no file gives
// {RESULT_NOTHING_LISTED, 0} before the port opens.
// Every output of OperationOutputs is held by this run alone from before
// the boot to the end (an empty file the run created is removed then); one
// that cannot be gives {RESULT_OUTPUT_REFUSED, OUTPUT_*} with nothing sent.
// A NOR dump into an output whose resume record waits gives
// {RESULT_DUMP_PENDING, 0}, unless it is handed `resume` (made by
// PrepareNorResume or PrepareNorRestart): the run proves the record again
// once it holds the output, cuts the output back and continues the
// interrupted dump, or starts the context's range afresh in its place. A
// record that no longer proves its output gives {RESULT_RECORD_UNTRUE,
// RECORD_*}, one for another operation or range {RESULT_REFUSED, 0}, both
// before the port opens with the output as it was.
DownloadResult RunOperation(OperationKind what, const OperationHooks& hooks = {},
                            const std::optional<NorResume>& resume = std::nullopt);
