/*
 * Wraps file-size queries, whole reads and checked writes over std::filesystem and C streams.
 * GetFileInfo and FileLength share the same regular-file check and differ only in the width of
 * their result. AppendWhole builds on FileLength and ArrayToFile to undo a failed append by
 * truncating back to the earlier length. NotARegularFile classifies what stands at a path without
 * opening it.
 */
#include "platform/files.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

int GetFileInfo(const char* path, long* size) {
  if (path == nullptr) return 0;
  std::error_code error;
  const std::filesystem::path file(path);
  // The error_code overloads keep filesystem failures from throwing, so a missing file or an
  // unreadable status simply counts as not regular.
  if (!std::filesystem::is_regular_file(file, error)) return 0;
  const std::uintmax_t bytes = std::filesystem::file_size(file, error);
  // Where long has 32 bits (Windows), a larger size would wrap to a small one.
  if (error || bytes > static_cast<std::uintmax_t>(std::numeric_limits<long>::max())) return 0;
  if (size != nullptr) *size = static_cast<long>(bytes);
  return 1;
}

bool FileLength(const char* path, uint64_t* length) {
  if (path == nullptr) return false;
  std::error_code error;
  const std::filesystem::path file(path);
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const std::uintmax_t bytes = std::filesystem::file_size(file, error);
  if (error) return false;
  if (length != nullptr) *length = static_cast<uint64_t>(bytes);
  return true;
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
  // A zero count skips fwrite entirely, while the file is still opened and, in write mode,
  // truncated.
  const size_t n = count == 0 ? 0 : std::fwrite(buffer, 1, count, f);
  // The data is only known to be on disk once the stream is flushed and closed.
  const bool flushed = std::fflush(f) == 0;
  const bool closed = std::fclose(f) == 0;
  return (n == count && flushed && closed) ? 0 : -1;
}

bool AppendWhole(const char* path, const void* data, size_t count) {
  std::error_code error;
  const std::filesystem::path file(path);
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  const bool existed = std::filesystem::exists(status);
  const bool regular = std::filesystem::is_regular_file(status);
  uint64_t before = 0;
  // before stays 0 for a path that did not exist, so a file that a failed append created is cut
  // back to empty.
  if (regular && !FileLength(path, &before)) return false;
  if (ArrayToFile(path, data, count, true) == 0) return true;
  // A file the append created, or one that was there before, loses what
  // reached it of the failed append.
  uint64_t after = 0;
  // The status was taken before the append, so a device or FIFO (existing but not regular) is
  // never resized; with before 100 and after 160, the file is cut back to 100.
  if ((regular || !existed) && FileLength(path, &after) && after > before) {
    std::filesystem::resize_file(file, before, error);
  }
  return false;
}

const char* NotARegularFile(const char* path) {
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::not_found:
    // none means the status could not be read; like not_found, it is reported as nothing in the
    // way.
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::regular:
      return nullptr;
    case std::filesystem::file_type::fifo:
      return "a FIFO";
    case std::filesystem::file_type::directory:
      return "a directory";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
      return "a device";
    case std::filesystem::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}
