#include "ops/run_operation.h"

#include "base/events.h"
#include "link/boot.h"
#include "link/spm_file.h"
#include "link/uart.h"
#include "ops/sequences.h"
#include "ops/settings_check.h"
#include "platform/files.h"
#include "platform/stop.h"
#include "platform/ui.h"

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

// Whether `resume` is for this run: a NOR dump of the resume's range, with
// its output still as the resume left it.
bool ResumeFitsRun(OperationKind what, const NorResume& resume, const DownloadContext& context) {
  return what == OperationKind::NorDump && resume.record.startSector == context.v_DumpStartSector &&
         resume.record.endSector == context.v_DumpEndSector && NorResumeHolds(resume);
}

// Marks the operation in sg_DownloadContext and boots the handset with it.
// Leaves the port open whatever the result.
DownloadResult BootForOperation(OperationKind what) {
  sg_DownloadContext.v_OperationKind = OperationKindValue(what);
  return dwl1_0boot(sg_DownloadContext);
}

}  // namespace

const char* OperationProblem(OperationKind what, const DownloadContext& context) {
  if (what == OperationKind::NandPathFile) return NandPathProblem(context.v_NandPath);
  return RangeProblem(what, context);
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
        MessagePopup(kFormatSetUpFailedTitle, kFormatSetUpFailedText);
      }
      return outcome;
    }
  }
  return {};
}

DownloadResult RunOperation(OperationKind what, const OperationHooks& hooks,
                            const std::optional<NorResume>& resume) {
  ClearStopRequest();
  if (RangeProblem(what, sg_DownloadContext) != nullptr ||
      (resume && !ResumeFitsRun(what, *resume, sg_DownloadContext))) {
    const DownloadResult refused{RESULT_REFUSED, 0};
    Announce(OperationFinished{refused});
    return refused;
  }
  if (!BootstrapProblem().empty()) {
    const DownloadResult refused{RESULT_LIB_PC_ERROR, LIBPC_SPM_NOT_FOUND};
    Announce(OperationFinished{refused});
    return refused;
  }
  if (hooks.beforeBoot) hooks.beforeBoot();
  // The port the boot opens is the one closed at the end, on every path.
  const int32_t port = sg_DownloadContext.v_ComPort;
  DownloadResult result = BootForOperation(what);
  if (hooks.afterBoot) hooks.afterBoot(result);
  if (result.kind == RESULT_OK) result = RunSequence(what, sg_DownloadContext, resume);
  // A stop makes the waits give up at once; what failed then is the stop.
  if (result.kind != RESULT_OK && StopRequested()) result = {RESULT_STOPPED, 0};
  Announce(OperationFinished{result});
  if (hooks.beforeStop) hooks.beforeStop(result);
  dwl12_1UartStop(port);
  return result;
}
