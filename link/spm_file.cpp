#include "link/spm_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

int32_t dwl12_4LoadSpmFile(uint32_t& length, uint8_t* buffer, int32_t projectType) {
  if (projectType != 1 && projectType != 2) return LIBPC_SPM_NOT_FOUND;
  // A FIFO would hold the read until something writes into it.
  if (NotARegularFile(kSpmFileName) != nullptr) return LIBPC_SPM_NOT_FOUND;
  std::FILE* f = std::fopen(kSpmFileName, "rb");
  if (f == nullptr) return LIBPC_SPM_NOT_FOUND;
  // One byte more than the limit tells a too-long image from a full one.
  const size_t n = std::fread(buffer, 1, kSpmMaxBytes, f);
  const bool longer = std::fgetc(f) != EOF;
  // A read error must not pass for the end of a short image.
  const bool unreadable = std::ferror(f) != 0;
  std::fclose(f);
  if (unreadable) return LIBPC_SPM_NOT_FOUND;
  if (longer) return LIBPC_SPM_TOO_LONG;
  length = static_cast<uint32_t>(n);
  return 1;
}

int32_t dwl12_2CalculateLengthOfFile(const char* path, int32_t* size) {
  long bytes = 0;
  if (GetFileInfo(path, &bytes) != 1) return LIBPC_FILE_INFO_FAILED;
  // A size the 32-bit count cannot hold would wrap to a wrong, small one.
  if (bytes > INT32_MAX) return LIBPC_FILE_INFO_FAILED;
  if (size != nullptr) *size = static_cast<int32_t>(bytes);
  return 1;
}

int32_t dwl12_5ConversionLittleBig(uint32_t value, uint32_t* result, int32_t size) {
  *result = 0;
  if (size < 1 || size > 4) return LIBPC_BAD_BYTE_COUNT;
  uint32_t out = 0;
  for (int32_t i = 0; i < size; ++i) {
    out = (out << 8) | ((value >> (8 * i)) & 0xFFu);
  }
  *result = out;
  return 1;
}

int32_t dwl12_6InitializeDefaultPath(char* destination, const char* path) {
  const char* last = std::strrchr(path, '\\');
  if (last != nullptr) std::memcpy(destination, path, static_cast<size_t>(last - path));
  return 1;
}
