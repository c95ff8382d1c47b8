#include "ops/nor_resume.h"

#include <filesystem>
#include <system_error>

#include "ops/settings_check.h"
#include "platform/files.h"

namespace {

// What cannot be done with an interrupted dump whose record does not hold.
struct Action {
  const char* verb;  // "there is no interrupted dump ... to <verb>"
  const char* done;  // "the dump cannot be <done>"
};
constexpr Action kToContinue{"continue", "continued"};
constexpr Action kToStartOver{"start over", "started over"};

uint32_t RangeBlocks(int32_t start, int32_t end) {
  return (SectorOffset(end) + SectorBytes(end) - SectorOffset(start)) / kBlockBytes;
}

// Why `record` is no record of a dump of its own range.
bool RecordMakesSense(const ResumeRecord& record) {
  return SectorRangeProblem(record.startSector, record.endSector) == nullptr &&
         record.blocksWritten <= RangeBlocks(record.startSector, record.endSector);
}

// The record beside `output` and the output's length, proven: the output
// holds the record's whole blocks, with at most one more block (written but
// not yet counted, or part of one) after them, and those blocks are the
// ones the record's SHA-256 was taken of. `action` is what cannot be done
// otherwise.
std::string RecordProblem(const std::string& output, const Action& action, ResumeRecord* record,
                          uint64_t* length) {
  const std::string path = ResumeRecordPath(output);
  if (!ResumeRecordPresent(output)) {
    return "No resume record " + path + ": there is no interrupted dump of " + output + " to " + action.verb + ".";
  }
  ResumeRecord found;
  if (!ReadResumeRecord(output, &found) || !RecordMakesSense(found)) {
    return "The resume record " + path + " is damaged: the dump cannot be " + action.done +
           ". Remove it to append a fresh dump after what " + output + " holds.";
  }
  uint64_t bytes = 0;
  if (!FileLength(output.c_str(), &bytes)) bytes = 0;
  if (bytes < found.keptBytes()) {
    return output + " is shorter than its resume record says (" + std::to_string(found.keptBytes()) +
           " bytes): it was changed since, and the dump cannot be " + action.done + ".";
  }
  if (bytes - found.keptBytes() > kBlockBytes) {
    return output + " holds " + std::to_string(bytes - found.keptBytes()) +
           " bytes more than its resume record counts, more than the one block a dump writes ahead of "
           "its record: something else was written to it since, and the dump cannot be " +
           action.done + ".";
  }
  Sha256 kept;
  if (!HashKeptBlocks(output, found, &kept) || Sha256Of(kept) != found.keptSha256) {
    return "The " + std::to_string(found.blocksWritten) + " blocks " + output +
           " keeps of the interrupted dump are not those its resume record proves (their SHA-256 "
           "differs): the file was changed since, or the record is another file's, and the dump cannot be " +
           action.done + ".";
  }
  *record = found;
  *length = bytes;
  return "";
}

}  // namespace

std::string NorResumeProblem(const std::string& output, ResumeRecord* record) {
  uint64_t length = 0;
  return RecordProblem(output, kToContinue, record, &length);
}

bool FindNorResume(const std::string& output, NorResumeState* state) {
  ResumeRecord record;
  uint64_t length = 0;
  if (!RecordProblem(output, kToContinue, &record, &length).empty()) return false;
  state->record = record;
  state->outputBytes = length;
  state->rangeBlocks = RangeBlocks(record.startSector, record.endSector);
  return true;
}

std::string PrepareNorResume(const std::string& output, DownloadContext& context, NorResume* resume) {
  ResumeRecord record;
  uint64_t length = 0;
  const std::string problem = RecordProblem(output, kToContinue, &record, &length);
  if (!problem.empty()) return problem;
  context.v_DumpStartSector = record.startSector;
  context.v_DumpEndSector = record.endSector;
  *resume = NorResume{output, record, false, length};
  return "";
}

std::string PrepareNorRestart(const std::string& output, NorResume* resume) {
  ResumeRecord record;
  uint64_t length = 0;
  const std::string problem = RecordProblem(output, kToStartOver, &record, &length);
  if (!problem.empty()) return problem;
  *resume = NorResume{output, record, true, length};
  return "";
}

uint64_t BytesStartingOverRemoves(const NorResume& resume) {
  return resume.outputBytes > resume.record.outputBytesAtStart
             ? resume.outputBytes - resume.record.outputBytesAtStart
             : 0;
}

int32_t ApplyNorResume(const NorResume& resume) {
  ResumeRecord onDisk;
  uint64_t length = 0;
  if (!ReadResumeRecord(resume.output, &onDisk)) return RECORD_GONE;
  if (!FileLength(resume.output.c_str(), &length)) return RECORD_GONE;
  if (!(onDisk == resume.record) || length != resume.outputBytes) return RECORD_CHANGED;
  if (length < onDisk.keptBytes()) return RECORD_SHORTER;
  if (length - onDisk.keptBytes() > kBlockBytes) return RECORD_LONGER;
  Sha256 kept;
  if (!HashKeptBlocks(resume.output, onDisk, &kept) || Sha256Of(kept) != onDisk.keptSha256) {
    return RECORD_NOT_KEPT;
  }
  const uint64_t keep = resume.startOver ? onDisk.outputBytesAtStart : onDisk.keptBytes();
  if (length > keep) {
    std::error_code error;
    std::filesystem::resize_file(resume.output, keep, error);
    if (error) return RECORD_CANNOT_CUT;
  }
  if (resume.startOver) {
    // The cut reaches the disk before the record goes: a power cut in
    // between leaves a record that refuses, never the interrupted dump's
    // blocks in front of a fresh one.
    SyncFileData(resume.output.c_str());
    RemoveResumeRecord(resume.output);
  }
  return 0;
}
