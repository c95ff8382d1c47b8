// A full disk for the tests, where the system can play one (POSIX); elsewhere
// the test skips.
#pragma once

// Makes `name` a file on which every write fails as on a full disk; false
// where the system has no such device.
bool MakeFullDiskFile(const char* name);

// Caps the size of the files this process writes. Inactive where the system
// offers no such cap.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(long bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  bool active() const { return active_; }

 private:
  bool active_ = false;
  long saved_[2] = {0, 0};
};
