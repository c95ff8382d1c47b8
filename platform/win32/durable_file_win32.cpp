// Durable small files on Windows: CREATE_NEW, FlushFileBuffers and a
// write-through rename. Windows offers no sync of a folder; the rename is
// as durable as MOVEFILE_WRITE_THROUGH makes it.
#include <windows.h>

#include <filesystem>

#include "platform/durable_file.h"

namespace {

std::wstring Wide(const std::string& path) { return std::filesystem::path(path).wstring(); }

HANDLE CreateExclusively(const std::wstring& path) {
  // CREATE_NEW fails on any name already there, a link included, so nothing is followed.
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE handle, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(text.size() - done);
    if (!::WriteFile(handle, text.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

}  // namespace

bool ReplaceFileDurably(const std::string& path, const std::string& text) {
  const std::wstring fresh = Wide(path + kReplacementSuffix);
  HANDLE handle = CreateExclusively(fresh);
  if (handle == INVALID_HANDLE_VALUE &&
      (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)) {
    // Left by a run that was killed, or planted there: the name goes, and
    // whatever it pointed to stays untouched.
    if (!::DeleteFileW(fresh.c_str())) return false;
    handle = CreateExclusively(fresh);
  }
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool written = WriteAll(handle, text) && ::FlushFileBuffers(handle) != 0;
  written = ::CloseHandle(handle) != 0 && written;
  if (!written ||
      !::MoveFileExW(fresh.c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(fresh.c_str());
    return false;
  }
  return true;
}

bool RemoveFileDurably(const std::string& path) {
  if (::DeleteFileW(Wide(path).c_str())) return true;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}
