#include "app/dump_resume.h"

// The resume record is kept by the core's NOR dump once it has one; until
// then no dump can be continued and the Resume button never shows.
bool NorDumpResumable() { return false; }

DownloadResult ResumeNorDump(const OperationHooks&) { return {RESULT_REFUSED, 0}; }
