#include "desc/description_file.h"

#include <cstdint>
#include <cstdio>

#include "platform/files.h"

bool ReadDescriptionFile(const char* name, std::vector<uint8_t>& bytes) {
  // A FIFO would hold the read until something writes into it.
  if (NotARegularFile(name) != nullptr) return false;
  std::FILE* probe = std::fopen(name, "rb");
  if (probe == nullptr) return false;
  std::fclose(probe);

  long length = 0;
  // A size over 2 GiB is refused as the 32-bit file helpers would refuse it.
  if (GetFileInfo(name, &length) != 1 || length < 0 || length > INT32_MAX) return false;
  bytes.assign(static_cast<size_t>(length), 0);
  const long read = FileToArray(name, bytes.data(), bytes.size());
  if (read < 0) return false;
  // A file that shrank since its length was taken is parsed as far as it goes.
  bytes.resize(static_cast<size_t>(read));
  return true;
}
