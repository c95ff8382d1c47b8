// The resume record of a NOR dump: a small text file beside the output,
// "<output>.resume", that says which dump the output's tail belongs to and
// how much of it is whole. One "key=value" line each:
//   start_sector=126
//   end_sector=136
//   output_bytes_at_start=0
//   blocks_written=5
//   flash_id=89:18
// It is replaced whole (a new file renamed over the old), so that a dump
// killed at any moment leaves either the old record or the new one.
#pragma once

#include <cstdint>
#include <string>

#include "base/flash_map.h"

struct ResumeRecord {
  int32_t startSector = 0;
  int32_t endSector = 0;
  uint64_t outputBytesAtStart = 0;  // the output's length before the dump's first block
  uint32_t blocksWritten = 0;       // whole blocks of the range in the output
  uint8_t manufacturerId = 0;       // the flash identity the dump was read from
  uint8_t deviceId = 0;

  // The output's length once those blocks are in it.
  uint64_t keptBytes() const {
    return outputBytesAtStart + static_cast<uint64_t>(blocksWritten) * kBlockBytes;
  }
  bool operator==(const ResumeRecord&) const = default;
};

// An interrupted NOR dump to continue: the output it appends to, and its
// record as it was read, checked and the output cut back to it before the
// run. A run is handed one explicitly; nothing else makes a dump resume.
struct NorResume {
  std::string output;
  ResumeRecord record;
};

// "<output>.resume".
std::string ResumeRecordPath(const std::string& output);
// False when there is no record, or it cannot be read or does not parse.
bool ReadResumeRecord(const std::string& output, ResumeRecord* record);
bool WriteResumeRecord(const std::string& output, const ResumeRecord& record);
void RemoveResumeRecord(const std::string& output);

// True while `resume` still describes its output: the record beside it is
// the same, and the output is exactly as long as the record keeps.
bool NorResumeHolds(const NorResume& resume);

// The record's text and back; ParseResumeRecord is false on a missing,
// doubled or malformed key.
std::string ResumeRecordText(const ResumeRecord& record);
bool ParseResumeRecord(const std::string& text, ResumeRecord* record);
