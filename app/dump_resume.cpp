/*
 * Bridges the Resume and Start over buttons to the nor_resume plans for sg_DumpOptions.output. An
 * empty reason string means the plan can go ahead.
 */
#include "app/dump_resume.h"

#include "base/context.h"
#include "ops/dump_options.h"
#include "ops/nor_resume.h"

bool NorDumpResumable() {
  NorResumeState state;
  return FindNorResume(sg_DumpOptions.output, &state);
}

std::string NorResumeWords(bool startOver) {
  NorResume plan;
  // A copy, so checking never alters the live context.
  DownloadContext unchanged = sg_DownloadContext;
  return startOver ? PrepareNorRestart(sg_DumpOptions.output, &plan)
                   : PrepareNorResume(sg_DumpOptions.output, unchanged, &plan);
}

DownloadResult ResumeNorDump(const OperationHooks& hooks) {
  NorResume resume;
  // A non-empty reason refuses without calling RunOperation, so nothing is sent.
  if (!PrepareNorResume(sg_DumpOptions.output, sg_DownloadContext, &resume).empty()) {
    return {RESULT_REFUSED, 0};
  }
  return RunOperation(OperationKind::NorDump, hooks, resume);
}

DownloadResult StartNorDumpOver(const OperationHooks& hooks) {
  NorResume restart;
  if (!PrepareNorRestart(sg_DumpOptions.output, &restart).empty()) return {RESULT_REFUSED, 0};
  return RunOperation(OperationKind::NorDump, hooks, restart);
}
