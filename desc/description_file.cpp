#include "desc/description_file.h"

#include <cstdio>

#include "link/spm_file.h"
#include "platform/files.h"

bool ReadDescriptionFile(const char* name, std::vector<uint8_t>& bytes) {
  std::FILE* probe = std::fopen(name, "rb");
  if (probe == nullptr) return false;
  std::fclose(probe);

  int32_t length = 0;
  if (dwl12_2CalculateLengthOfFile(name, &length) != 1 || length < 0) return false;
  bytes.assign(static_cast<size_t>(length), 0);
  const long read = FileToArray(name, bytes.data(), bytes.size());
  if (read < 0) return false;
  // A file that shrank since its length was taken is parsed as far as it goes.
  bytes.resize(static_cast<size_t>(read));
  return true;
}
