// An output file held by one run alone, from before the boot to the end of
// the run: a second dumper (this program, the window, another process) that
// would append to the same file is refused at once instead of mixing its
// blocks into it. The lock is advisory between dumpers; this run's own
// appends, which open the file by its name, are not hindered by it.
#pragma once

#include <cstdint>
#include <string>

enum class HoldStatus {
  Held,           // the file is this run's until released
  HeldElsewhere,  // another run holds it
  NotAFile,       // a FIFO, a device, a socket or a folder stands there
  CannotOpen,     // it cannot be opened for writing (no such folder, no permission)
};

class OutputLock {
 public:
  OutputLock() = default;
  ~OutputLock() { Release(); }
  OutputLock(OutputLock&& other) noexcept;
  OutputLock& operator=(OutputLock&& other) noexcept;
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

  // Takes `path` for this run, creating it empty when it is not there; never
  // waits, not even on a FIFO. Anything but Held leaves nothing behind.
  HoldStatus Hold(const std::string& path);
  bool held() const { return handle_ != kNoHandle; }
  const std::string& path() const { return path_; }

  // Gives the file back. A file that Hold created and that is still empty is
  // removed first: a run that wrote nothing leaves nothing.
  void Release();

 private:
  static constexpr intptr_t kNoHandle = -1;
  std::string path_;
  intptr_t handle_ = kNoHandle;
  bool created_ = false;
};
