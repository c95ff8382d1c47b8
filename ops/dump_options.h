// What a dump does beyond the download context: how often a failed NOR block
// or NAND file is asked for again, which file the NOR dump appends to, and
// whether it continues an interrupted dump. One record for the whole
// process, as the context is; the window leaves it at its defaults.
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
  // The NOR dump continues the one its resume record describes.
  bool resume = false;
};

extern DumpOptions sg_DumpOptions;
