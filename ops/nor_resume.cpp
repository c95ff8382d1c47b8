/*
 * Checks the resume record beside a NOR dump output and readies a resumed dump from it.
 * NorResumeProblem is the shared check: the record exists and parses, its range is valid and holds
 * its block count, and the output is at least as long as the kept bytes. FindNorResume fills the
 * state a front end shows, and PrepareNorResume cuts off any excess and puts the record's range
 * into the context.
 */
#include "ops/nor_resume.h"

#include <filesystem>
#include <system_error>

#include "ops/settings_check.h"
#include "platform/files.h"

namespace {

// Integer division drops a partial trailing block, so the count is the whole blocks of the range.
uint32_t RangeBlocks(int32_t start, int32_t end) {
  return (SectorOffset(end) + SectorBytes(end) - SectorOffset(start)) / kBlockBytes;
}

// A missing or unreadable output counts as empty.
uint64_t OutputBytes(const std::string& output) {
  uint64_t length = 0;
  return FileLength(output.c_str(), &length) ? length : 0;
}

}  // namespace

std::string NorResumeProblem(const std::string& output, ResumeRecord* record) {
  const std::string path = ResumeRecordPath(output);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    return "No resume record " + path + ": there is no interrupted dump of " + output +
           " to continue.";
  }
  ResumeRecord found;
  if (!ReadResumeRecord(output, &found) ||
      SectorRangeProblem(found.startSector, found.endSector) != nullptr ||
      found.blocksWritten > RangeBlocks(found.startSector, found.endSector)) {
    return "The resume record " + path + " is damaged: the dump cannot be continued.";
  }
  if (OutputBytes(output) < found.keptBytes()) {
    return output + " is shorter than its resume record says (" + std::to_string(found.keptBytes()) +
           " bytes): it was changed since, and the dump cannot be continued.";
  }
  *record = found;
  return "";
}

bool FindNorResume(const std::string& output, NorResumeState* state) {
  ResumeRecord record;
  if (!NorResumeProblem(output, &record).empty()) return false;
  state->record = record;
  state->outputBytes = OutputBytes(output);
  state->rangeBlocks = RangeBlocks(record.startSector, record.endSector);
  return true;
}

std::string PrepareNorResume(const std::string& output, DownloadContext& context,
                             NorResume* resume) {
  ResumeRecord record;
  const std::string problem = NorResumeProblem(output, &record);
  if (!problem.empty()) return problem;
  // Only an output longer than the record is cut; one of equal length is left as it is.
  if (OutputBytes(output) > record.keptBytes()) {
    std::error_code error;
    std::filesystem::resize_file(output, record.keptBytes(), error);
    if (error) return "Cannot cut " + output + " back to its last whole block: " + error.message();
  }
  // The context changes only after every check and the cut have passed, so a failure leaves it as
  // given.
  context.v_DumpStartSector = record.startSector;
  context.v_DumpEndSector = record.endSector;
  *resume = NorResume{output, record};
  return "";
}
