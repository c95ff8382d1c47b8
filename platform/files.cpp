#include "platform/files.h"

#include <sys/stat.h>

#include <cstdio>

int GetFileInfo(const char* path, long* size) {
  struct stat st {};
  if (path == nullptr || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  if (size != nullptr) *size = static_cast<long>(st.st_size);
  return 1;
}

long FileToArray(const char* path, void* buffer, size_t count) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return -1;
  const size_t n = std::fread(buffer, 1, count, f);
  std::fclose(f);
  return static_cast<long>(n);
}

int ArrayToFile(const char* path, const void* buffer, size_t count, bool append) {
  std::FILE* f = std::fopen(path, append ? "ab" : "wb");
  if (f == nullptr) return -1;
  const size_t n = count == 0 ? 0 : std::fwrite(buffer, 1, count, f);
  // The data is only known to be on disk once the stream is flushed and closed.
  const bool flushed = std::fflush(f) == 0;
  const bool closed = std::fclose(f) == 0;
  return (n == count && flushed && closed) ? 0 : -1;
}

const char* NotARegularFile(const char* path) {
  struct stat info {};
  if (::stat(path, &info) != 0 || S_ISREG(info.st_mode)) return nullptr;
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISDIR(info.st_mode)) return "a directory";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  return "not a regular file";
}
