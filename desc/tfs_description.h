// The NAND file system as described by "tfs.cfg": version, directories and
// the file table that the all-files NAND dump sends to the handset.
#pragma once

#include <cstdint>

inline constexpr int kTfsNameBytes = 512;

struct TFSFileEntry {
  char Name[kTfsNameBytes];  // the name, terminated when shorter; 0xFF after it
  int32_t Size;              // bytes
};

struct TFSDescription {
  char Version[20];
  int32_t NbDir;
  int32_t MaxFiles;
  int32_t NbFiles;
  char* DirNames;       // NbDir slots of kTfsNameBytes, 0xFF-filled
  TFSFileEntry* Files;  // MaxFiles entries, 0xFF-filled
  uint32_t TotalSize;
};

extern TFSDescription vg_TFSDescritpion;

// Loads "tfs.cfg" from the current directory. Returns 1 or a code 2..12.
int32_t dwl10_200InitTFSDescription();
