// Fetching files of the handset's NAND file system into PC files.
#pragma once

#include <cstdint>

#include "base/context.h"

// Not a handset answer: the PC file could not be written whole. The
// sequences report it as {RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED}.
inline constexpr int32_t CMD_PC_WRITE_FAILED = 106;
// Not a handset answer: the operator stopped the all-files dump between two
// files (Ctrl-C). The sequence ends with {RESULT_STOPPED, 0}.
inline constexpr int32_t CMD_STOPPED = 107;

// The PC file the all-files dump appends every file to.
inline constexpr const char* kAllFilesPcName = "TFS_Files.txt";

// Each returns 1, 19, 23, a code of the file status table, or CMD_PC_WRITE_FAILED
// (and the all-files dump CMD_STOPPED).
// Refused before anything is sent: by number, an index without a selector of
// its own (27); by path, a path whose last component is no usable PC file name
// or that does not fit its field (32); all files, a described size below 0 or
// above kTransferBufferMaxBytes (32).
int32_t dwl11_10NandDumpFile(DownloadContext context);
int32_t dwl11_11NandDumpFlexFile(DownloadContext context);
int32_t dwl11_11NandDumpAllFile(DownloadContext context);
