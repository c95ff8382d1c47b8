#include "app/dump_resume.h"

#include "ops/dump_options.h"
#include "ops/nor_resume.h"

bool NorDumpResumable() {
  NorResumeState state;
  return FindNorResume(sg_DumpOptions.output, &state);
}

DownloadResult ResumeNorDump(const OperationHooks& hooks) { return RunNorResume(hooks); }
