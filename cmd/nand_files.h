// Fetching files of the handset's NAND file system into PC files.
#pragma once

#include <cstdint>

#include "base/context.h"
#include "cmd/command_codes.h"

// The PC file the all-files dump appends every file to.
inline constexpr const char* kAllFilesPcName = "TFS_Files.txt";

// Each returns 1, CMD_CHECKSUM, CMD_BAD_NAND_DUMP_ACK, the code of a file
// status the handset refuses the file with, or CMD_PC_WRITE_FAILED (and the
// all-files dump CMD_STOPPED).
// Refused before anything is sent: by number, an index without a selector of
// its own (CMD_FILE_ID_INVALID); by path, a path whose last component is no
// usable PC file name or that does not fit its field
// (CMD_PATH_OR_LENGTH_INVALID); all files, a described size below 0 or above
// kTransferBufferMaxBytes (CMD_PATH_OR_LENGTH_INVALID).
int32_t dwl11_10NandDumpFile(DownloadContext context);
int32_t dwl11_11NandDumpFlexFile(DownloadContext context);
// Asks for every file of vg_TFSDescritpion, the description loaded last,
// in whatever state it is: the caller loads "tfs.cfg" just before.
int32_t dwl11_11NandDumpAllFile(DownloadContext context);
