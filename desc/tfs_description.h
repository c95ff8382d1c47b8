// The NAND file system as described by "tfs.cfg": version, directories and
// the file table that the all-files NAND dump sends to the handset.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kTfsNameBytes = 512;
inline constexpr const char* kTfsDescriptionFileName = "tfs.cfg";
inline constexpr int kTfsVersionBytes = 20;  // 19 characters and the terminator
// Bounds on NUM_DIR and MAXFILES, so that a mistyped count cannot make the
// tool grab memory it cannot use.
inline constexpr int32_t kTfsMaxDirs = 16384;
inline constexpr int32_t kTfsMaxFiles = 16384;
// The largest file the handset's NAND can hold.
inline constexpr int32_t kTfsMaxFileSize = 16 * 1024 * 1024;

// Status codes of the file-system description family (1 is success).
inline constexpr int32_t TFS_DESC_OK = 1;
inline constexpr int32_t TFS_DESC_FILE_NOT_FOUND = 2;
inline constexpr int32_t TFS_DESC_VERSION = 3;
inline constexpr int32_t TFS_DESC_NUM_DIR = 4;
inline constexpr int32_t TFS_DESC_MAXFILES = 5;
inline constexpr int32_t TFS_DESC_SET_DIR = 6;
inline constexpr int32_t TFS_DESC_DIR_NAME = 7;
inline constexpr int32_t TFS_DESC_SET_FILE = 8;
inline constexpr int32_t TFS_DESC_FILE_NAME = 9;
inline constexpr int32_t TFS_DESC_FILE_SIZE = 10;
inline constexpr int32_t TFS_DESC_TOO_MANY_FILES = 11;
inline constexpr int32_t TFS_DESC_END_TFS = 12;

struct TFSFileEntry {
  char Name[kTfsNameBytes];  // the name, terminated when shorter; 0xFF after it
  int32_t Size;              // bytes
};

struct TFSDescription {
  char Version[kTfsVersionBytes];
  int32_t NbDir;
  int32_t MaxFiles;
  int32_t NbFiles;
  char* DirNames;       // NbDir slots of kTfsNameBytes, 0xFF-filled
  TFSFileEntry* Files;  // MaxFiles entries, 0xFF-filled
  uint32_t TotalSize;
};

// Rebuilt by every load that finds the file. After codes 3 to 12 it holds no
// files (NbFiles and TotalSize 0, Files released); after code 2 it is as the
// previous load left it.
extern TFSDescription vg_TFSDescritpion;

// Loads "tfs.cfg" from the current directory. Returns 1 or a code 2..12.
int32_t dwl10_200InitTFSDescription();

// Parses the bytes of a file-system description into vg_TFSDescritpion, as
// the file loader does once it has read the file. Returns 1 or a code 3..12.
int32_t ParseTfsDescription(const uint8_t* data, size_t size);

// Releases both tables and clears the record.
void ReleaseTfsDescription();
