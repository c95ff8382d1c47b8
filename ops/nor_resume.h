// Readying the continuation of an interrupted NOR dump from its first
// missing block, or a fresh start in its place, for the command-line tool
// and the window alike. The resume record beside the output says which
// range was being read, from which flash, how long the output was before,
// and how many whole blocks reached it, and proves those blocks with their
// SHA-256. The front end hands the NorResume made here to RunOperation,
// which proves it again once it holds the output, cuts the output back and
// runs the dump.
#pragma once

#include <cstdint>
#include <string>

#include "base/context.h"
#include "ops/resume_record.h"

// What a front end shows before it offers a resume.
struct NorResumeState {
  ResumeRecord record;
  uint64_t outputBytes = 0;  // the output's length now
  uint32_t rangeBlocks = 0;  // blocks of the record's whole range
};

// True when the dump into `output` can be resumed, its state in `state`.
bool FindNorResume(const std::string& output, NorResumeState* state);

// Why the dump into `output` cannot be resumed, in plain words, or empty:
// no record, a record that does not parse or does not fit its range, an
// output shorter than the record says or longer by more than one block, or
// kept blocks whose SHA-256 is not the record's. The record goes to `record`.
std::string NorResumeProblem(const std::string& output, ResumeRecord* record);

// Readies a resumed dump of `output`: the record's range in `context`, and
// the resume to run in `resume`. Returns the problem, and changes nothing,
// when it cannot be resumed.
std::string PrepareNorResume(const std::string& output, DownloadContext& context, NorResume* resume);

// Readies a fresh dump in place of the interrupted one: once the record is
// proven, the run cuts the output back to its length before the interrupted
// dump and removes the record. Returns the problem, and changes nothing,
// when the record does not prove which bytes are the interrupted dump's.
std::string PrepareNorRestart(const std::string& output, NorResume* resume);

// The bytes a start over removes from the output: the interrupted dump's.
uint64_t BytesStartingOverRemoves(const NorResume& resume);

// Run by RunOperation once it holds the output: proves `resume` again (the
// same record beside the output, the output as long as when it was proven,
// the kept blocks' SHA-256) and cuts the output back, to the record's whole
// blocks to resume, to its length before the interrupted dump to start over
// (the record then goes). Returns 0, or the RECORD_* code of why nothing
// was changed.
int32_t ApplyNorResume(const NorResume& resume);
