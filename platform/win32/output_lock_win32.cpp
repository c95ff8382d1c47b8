// Holding an output on Windows: LockFileEx on one byte far beyond any end
// the file will reach. Windows locks are mandatory, so a lock on the file's
// bytes would also bar this run's own appends through another handle; a
// byte no write ever reaches bars only another run that asks for the same lock.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/output_lock.h"

namespace {

constexpr uint64_t kLockedByte = uint64_t{1} << 62;

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(kLockedByte & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(kLockedByte >> 32);
  return at;
}

HANDLE OpenForWriting(const std::wstring& path, DWORD disposition) {
  // Shared, so that this run's appends and a reader of the output go on.
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HoldStatus OpenFailure(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return HoldStatus::HeldElsewhere;
    default:
      return HoldStatus::CannotOpen;
  }
}

}  // namespace

HoldStatus OutputLock::Hold(const std::string& path) {
  Release();
  const std::filesystem::path name(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return HoldStatus::NotAFile;
  const std::wstring wide = name.wstring();
  bool created = false;
  HANDLE handle = OpenForWriting(wide, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
    handle = OpenForWriting(wide, CREATE_NEW);
    created = handle != INVALID_HANDLE_VALUE;
    // Made by another run in between: that one is then opened.
    if (!created && ::GetLastError() == ERROR_FILE_EXISTS) handle = OpenForWriting(wide, OPEN_EXISTING);
  }
  if (handle == INVALID_HANDLE_VALUE) return OpenFailure(::GetLastError());
  // CON, NUL, COM1 and their like open as devices whatever the folder.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return HoldStatus::NotAFile;
  }
  OVERLAPPED at = LockedByte();
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD lockError = ::GetLastError();
    ::CloseHandle(handle);
    return lockError == ERROR_LOCK_VIOLATION || lockError == ERROR_IO_PENDING ? HoldStatus::HeldElsewhere
                                                                              : HoldStatus::CannotOpen;
  }
  path_ = path;
  handle_ = reinterpret_cast<intptr_t>(handle);
  created_ = created;
  return HoldStatus::Held;
}

void OutputLock::Release() {
  if (!held()) return;
  HANDLE handle = AsHandle(handle_);
  LARGE_INTEGER size{};
  // Removed while still locked, so that no other run takes it in between.
  if (created_ && ::GetFileSizeEx(handle, &size) && size.QuadPart == 0) {
    ::DeleteFileW(std::filesystem::path(path_).wstring().c_str());
  }
  OVERLAPPED at = LockedByte();
  ::UnlockFileEx(handle, 0, 1, 0, &at);
  ::CloseHandle(handle);
  handle_ = kNoHandle;
  created_ = false;
  path_.clear();
}
