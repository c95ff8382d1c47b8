// The resume record of a NOR dump: a small text file beside the output,
// "<output>.resume", that says which dump the output's tail belongs to, how
// much of it is whole, and proves it with the SHA-256 of those whole blocks.
// One "key=value" line each:
//   start_sector=126
//   end_sector=136
//   output_bytes_at_start=0
//   blocks_written=5
//   flash_id=89:18
//   kept_sha256=<64 hexadecimal digits>
// It is replaced whole (a new file renamed over the old, synced to the disk
// after the blocks it counts), so that a dump killed at any moment, or a PC
// that loses power, leaves a record that never counts more than the output
// holds.
#pragma once

#include <cstdint>
#include <string>

#include "base/flash_map.h"
#include "base/sha256.h"

struct ResumeRecord {
  int32_t startSector = 0;
  int32_t endSector = 0;
  uint64_t outputBytesAtStart = 0;  // the output's length before the dump's first block
  uint32_t blocksWritten = 0;       // whole blocks of the range in the output
  uint8_t manufacturerId = 0;       // the flash identity the dump was read from
  uint8_t deviceId = 0;
  Sha256Digest keptSha256 = kNoBytesSha256;  // of the blocksWritten blocks after outputBytesAtStart

  // The output's length once those blocks are in it.
  uint64_t keptBytes() const {
    return outputBytesAtStart + static_cast<uint64_t>(blocksWritten) * kBlockBytes;
  }
  bool operator==(const ResumeRecord&) const = default;
};

// An interrupted NOR dump to continue, or to start over: the output it
// appends to, its record as it was read and proven, and the output's length
// then. A run is handed one explicitly; nothing else makes a dump resume,
// and a NOR dump into an output whose record waits is refused. The runner
// proves the record again once it holds the output, and only then cuts the
// output back: to the record's whole blocks to resume, to its length before
// the interrupted dump to start over.
struct NorResume {
  std::string output;
  ResumeRecord record;
  bool startOver = false;
  uint64_t outputBytes = 0;  // the output's length when the record was proven
};

// "<output>.resume".
std::string ResumeRecordPath(const std::string& output);
// True when something stands at the record's name, whatever it is.
bool ResumeRecordPresent(const std::string& output);
// False when there is no record, or it is no regular file (a FIFO is never
// opened), or it cannot be read or does not parse.
bool ReadResumeRecord(const std::string& output, ResumeRecord* record);
// Through an exclusively created temporary file, synced and renamed.
bool WriteResumeRecord(const std::string& output, const ResumeRecord& record);
void RemoveResumeRecord(const std::string& output);

// The running hash of the blocks `record` keeps, read back from `output`;
// false when the output does not hold them all.
bool HashKeptBlocks(const std::string& output, const ResumeRecord& record, Sha256* kept);

// True while `resume` still describes its output: the record beside it is
// the same, and the output is exactly as long as the record keeps. (The
// hash of the kept blocks is checked by the one who continues them.)
bool NorResumeHolds(const NorResume& resume);

// The record's text and back; ParseResumeRecord is false on a missing,
// doubled or malformed key.
std::string ResumeRecordText(const ResumeRecord& record);
bool ParseResumeRecord(const std::string& text, ResumeRecord* record);
