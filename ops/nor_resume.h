// Readying the continuation of an interrupted NOR dump from its first
// missing block, for the command-line tool and the window alike. The resume
// record beside the output says which range was being read, from which
// flash, and how many whole blocks reached the output. The front end hands
// the NorResume made here to RunOperation, which runs the dump with it.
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
// no record, a record that does not parse or does not fit its range, or an
// output shorter than the record says. The record goes to `record`.
std::string NorResumeProblem(const std::string& output, ResumeRecord* record);

// Readies a resumed dump of `output`: the output cut back to the record's
// length (a block half written when the tool was killed), the record's range
// in `context`, and the resume to run in `resume`. Returns the problem, and
// changes nothing, when it cannot be resumed.
std::string PrepareNorResume(const std::string& output, DownloadContext& context,
                             NorResume* resume);
