// Feeds arbitrary bytes to the file-system description parser and then reads
// every byte of the record's tables, as the all-files dump would send them.
// Out-of-bounds access, leaks of replaced tables, undefined behaviour and a
// record that contradicts itself all stop the run.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "desc/tfs_description.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Reads a table whole; the sum keeps the reads from being optimised away.
uint32_t Touch(const void* table, size_t bytes) {
  const auto* p = static_cast<const volatile uint8_t*>(table);
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum += p[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t status = ParseTfsDescription(data, size);
  Require(status == TFS_DESC_OK || (status >= TFS_DESC_VERSION && status <= TFS_DESC_END_TFS));
  const TFSDescription& record = vg_TFSDescritpion;
  Require(strnlen(record.Version, sizeof record.Version) < sizeof record.Version);
  Require(record.NbDir >= 0 && record.NbDir <= kTfsMaxDirs);
  Require(record.NbDir == 0 || record.DirNames != nullptr);
  Touch(record.DirNames, static_cast<size_t>(record.NbDir) * kTfsNameBytes);
  if (status != TFS_DESC_OK) {
    Require(record.NbFiles == 0 && record.Files == nullptr && record.TotalSize == 0);
    return 0;
  }
  Require(record.NbFiles >= 0 && record.NbFiles <= record.MaxFiles);
  Require(record.MaxFiles == 0 || record.Files != nullptr);
  Touch(record.Files, static_cast<size_t>(record.MaxFiles) * sizeof(TFSFileEntry));
  uint64_t total = 0;
  for (int i = 0; i < record.NbFiles; ++i) {
    Require(record.Files[i].Size >= 0 && record.Files[i].Size <= kTfsMaxFileSize);
    total += static_cast<uint32_t>(record.Files[i].Size);
  }
  Require(total == record.TotalSize);
  return 0;
}
