#include "ops/run_operation.h"

#include "base/events.h"
#include "cmd/nand_file_table.h"
#include "cmd/nand_files.h"
#include "cmd/pc_file_name.h"
#include "desc/tfs_description.h"
#include "link/boot.h"
#include "link/spm_file.h"
#include "link/uart.h"
#include "ops/dump_options.h"
#include "ops/nor_resume.h"
#include "ops/sequences.h"
#include "ops/settings_check.h"
#include "platform/files.h"
#include "platform/output_lock.h"
#include "platform/stop.h"

namespace {
constexpr const char* kFormatSetUpFailedTitle = "ERROR";
constexpr const char* kFormatSetUpFailedText = "Format error3";
}  // namespace

int32_t OperationKindValue(OperationKind what) {
  return (what == OperationKind::NorErase || what == OperationKind::NandFormat) ? 1 : 0;
}

namespace {

// The settings no sequence may see: a sector range outside the map or reversed.
const char* RangeProblem(OperationKind what, const DownloadContext& context) {
  switch (what) {
    case OperationKind::NorDump:
      return SectorRangeProblem(context.v_DumpStartSector, context.v_DumpEndSector);
    case OperationKind::NorErase:
      return SectorRangeProblem(context.v_EraseStartSector, context.v_EraseEndSector);
    default:
      return nullptr;
  }
}

// Whether `resume` is for this run: a NOR dump, of the resume's range, or
// for a start over into the output the fresh dump appends to.
bool ResumeFitsRun(OperationKind what, const NorResume& resume, const DownloadContext& context) {
  if (what != OperationKind::NorDump) return false;
  if (resume.startOver) return resume.output == sg_DumpOptions.output;
  return resume.record.startSector == context.v_DumpStartSector &&
         resume.record.endSector == context.v_DumpEndSector;
}

bool NothingListed() { return vg_TFSDescritpion.Files == nullptr || vg_TFSDescritpion.NbFiles <= 0; }

// Holds each of `outputs` for this run; the first that cannot be held
// refuses the run, and those taken before it are let go.
DownloadResult HoldOutputs(const std::vector<std::string>& outputs, std::vector<OutputLock>& held) {
  for (const std::string& output : outputs) {
    OutputLock lock;
    switch (lock.Hold(output)) {
      case HoldStatus::Held:
        held.push_back(std::move(lock));
        break;
      case HoldStatus::HeldElsewhere:
        held.clear();
        return {RESULT_OUTPUT_REFUSED, OUTPUT_HELD};
      case HoldStatus::NotAFile:
        held.clear();
        return {RESULT_OUTPUT_REFUSED, OUTPUT_NOT_A_FILE};
      case HoldStatus::CannotOpen:
        held.clear();
        return {RESULT_OUTPUT_REFUSED, OUTPUT_UNWRITABLE};
    }
  }
  return {};
}

// What must hold of the NOR dump's output once this run has it: a resume
// still proven (and the output then cut back), or no interrupted dump
// waiting that a fresh one would be appended after.
DownloadResult PrepareNorOutput(const std::optional<NorResume>& resume) {
  if (resume) {
    const int32_t untrue = ApplyNorResume(*resume);
    if (untrue != 0) return {RESULT_RECORD_UNTRUE, untrue};
    return {};
  }
  if (ResumeRecordPresent(sg_DumpOptions.output)) return {RESULT_DUMP_PENDING, 0};
  return {};
}

DownloadResult Refused(const DownloadResult& refusal) {
  Announce(OperationFinished{refusal});
  return refusal;
}


}  // namespace

const char* OperationProblem(OperationKind what, const DownloadContext& context) {
  if (what == OperationKind::NandPathFile) return NandPathProblem(context.v_NandPath);
  return RangeProblem(what, context);
}

bool RefusedBeforeTheBoot(const DownloadResult& result) {
  switch (result.kind) {
    case RESULT_REFUSED:
    case RESULT_OUTPUT_REFUSED:
    case RESULT_DUMP_PENDING:
    case RESULT_RECORD_UNTRUE:
    case RESULT_NOTHING_LISTED:
      return true;
    default:
      return false;
  }
}

std::vector<std::string> OperationOutputs(OperationKind what, const DownloadContext& context,
                                          const std::optional<NorResume>& resume) {
  switch (what) {
    case OperationKind::NorDump:
      return {resume ? resume->output : sg_DumpOptions.output};
    case OperationKind::NandFile: {
      const int32_t index = context.v_NandFileIndex;
      if (index < 0 || index >= kNandFileCount) return {};
      return {DUMPFileNumber[static_cast<size_t>(index)]};
    }
    case OperationKind::NandPathFile: {
      std::string name;
      if (!PcFileNameFromPath(context.v_NandPath, context.v_NandPathLength, name)) return {};
      return {name};
    }
    case OperationKind::NandAllFiles:
      return {kAllFilesPcName};
    default:
      return {};
  }
}

std::string BootstrapProblem() {
  const std::string name = kSpmFileName;
  if (const char* kind = NotARegularFile(kSpmFileName)) {
    return name + " is " + kind + ", not a file the bootstrap can be read from.";
  }
  uint64_t length = 0;
  if (FileLength(kSpmFileName, &length) && length == 0) {
    return name + " is empty: there is no bootstrap to send to the handset.";
  }
  return "";
}

DownloadResult RunSequence(OperationKind what, DownloadContext context,
                           const std::optional<NorResume>& resume) {
  switch (what) {
    case OperationKind::NorDump: return dwl3_0Generic5087(context, resume);
    case OperationKind::NandFile: return Dump_NAND_Flash_File(context);
    case OperationKind::NandPathFile: return Dump_NAND_Flash_Flex_File(context);
    case OperationKind::NandAllFiles: return Dump_NAND_Flash_All_File(context);
    case OperationKind::NorErase: return flash_erase(context);
    case OperationKind::NandFormat: {
      DownloadResult outcome;
      if (NANDflash_erase(context, &outcome) != 1) {
        Announce(PopupRaised{kFormatSetUpFailedTitle, kFormatSetUpFailedText});
      }
      return outcome;
    }
  }
  return {};
}

DownloadResult RunOperation(OperationKind what, const OperationHooks& hooks,
                            const std::optional<NorResume>& resume) {
  ClearStopRequest();
  sg_DownloadContext.v_OperationKind = OperationKindValue(what);
  if (RangeProblem(what, sg_DownloadContext) != nullptr ||
      (resume && !ResumeFitsRun(what, *resume, sg_DownloadContext))) {
    return Refused({RESULT_REFUSED, 0});
  }
  if (!BootstrapProblem().empty()) return Refused({RESULT_LIB_PC_ERROR, LIBPC_SPM_NOT_FOUND});
  // A dump of no file would boot the handset and end well with nothing written.
  if (what == OperationKind::NandAllFiles && NothingListed()) return Refused({RESULT_NOTHING_LISTED, 0});
  // Each output is this run's alone from here to the end of the run.
  std::vector<OutputLock> held;
  const DownloadResult holding = HoldOutputs(OperationOutputs(what, sg_DownloadContext, resume), held);
  if (holding.kind != RESULT_OK) return Refused(holding);
  if (what == OperationKind::NorDump) {
    const DownloadResult prepared = PrepareNorOutput(resume);
    if (prepared.kind != RESULT_OK) return Refused(prepared);
  }
  // A start over has cut the interrupted dump away: what runs is a fresh dump.
  const std::optional<NorResume> continued = resume && !resume->startOver ? resume : std::nullopt;
  if (hooks.beforeBoot) hooks.beforeBoot();
  // The port the boot opens is the one closed at the end, on every path.
  const int32_t port = sg_DownloadContext.v_ComPort;
  // The boot leaves the port open whatever its result.
  DownloadResult result = dwl1_0boot(sg_DownloadContext);
  if (hooks.afterBoot) hooks.afterBoot(result);
  if (result.kind == RESULT_OK) result = RunSequence(what, sg_DownloadContext, continued);
  // A stop makes the waits give up at once; what failed then is the stop.
  if (result.kind != RESULT_OK && StopRequested()) result = {RESULT_STOPPED, 0};
  Announce(OperationFinished{result});
  if (hooks.beforeStop) hooks.beforeStop(result);
  dwl12_1UartStop(port);
  return result;
}
