// Syncing a file's data on Windows: FlushFileBuffers on a handle of its own,
// which writes out the file's cached data whichever handle wrote it.
#include <windows.h>

#include <filesystem>

#include "platform/files.h"

bool SyncFileData(const char* path) {
  const HANDLE handle =
      ::CreateFileW(std::filesystem::path(path).wstring().c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool synced = ::FlushFileBuffers(handle) != 0;
  ::CloseHandle(handle);
  return synced;
}
