// What a dump does beyond the download context: how often a failed NOR block
// or NAND file is asked for again, and which file the NOR dump appends to.
// One record for the whole process, as the context is; the window leaves it
// at its defaults. Whether a dump continues an interrupted one is no setting
// of the process: the run that resumes is handed its NorResume.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kDefaultRetries = 2;
inline constexpr int32_t kMostRetries = 10;
inline constexpr const char* kDefaultDumpFileName = "dump.txt";

struct DumpOptions {
  // Further tries of a block or NAND file whose checksum failed or whose
  // bytes stopped coming (0: one try, as the handset's own tool does).
  int32_t retries = kDefaultRetries;
  // The file the NOR dump appends to; its resume record is beside it.
  std::string output = kDefaultDumpFileName;
};

extern DumpOptions sg_DumpOptions;
