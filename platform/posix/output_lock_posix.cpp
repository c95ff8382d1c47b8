// Holding an output on POSIX: flock on the file itself, as the serial port
// is held.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/output_lock.h"

namespace {

// A name that leads to another file once the lock is taken (the file was
// removed or replaced meanwhile) is opened again, this many times in all.
constexpr int kHoldAttempts = 5;
constexpr mode_t kNewFileMode = 0666;  // less the process's umask

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Something other than a regular file stands at `path`: it is never opened,
// since opening a FIFO waits for a reader and opening a device may act on it.
bool SomethingElseThere(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

HoldStatus OpenFailure(int error) {
  switch (error) {
    case ENXIO:  // a FIFO without a reader, a socket, a device without its driver
    case EISDIR:
      return HoldStatus::NotAFile;
    default:
      return HoldStatus::CannotOpen;
  }
}

}  // namespace

HoldStatus OutputLock::Hold(const std::string& path) {
  Release();
  for (int attempt = 0; attempt < kHoldAttempts; ++attempt) {
    if (SomethingElseThere(path)) return HoldStatus::NotAFile;
    constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    bool created = false;
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, kNewFileMode);
      if (fd < 0 && errno == EEXIST) continue;
      created = fd >= 0;
    }
    if (fd < 0) return OpenFailure(errno);
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      return HoldStatus::NotAFile;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      return error == EWOULDBLOCK ? HoldStatus::HeldElsewhere : HoldStatus::CannotOpen;
    }
    // The holder before us may have removed the file it created and left
    // empty: the lock then sits on a file that no name leads to any more.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || !SameFile(named, held)) {
      ::close(fd);
      continue;
    }
    path_ = path;
    handle_ = fd;
    created_ = created;
    return HoldStatus::Held;
  }
  return HoldStatus::HeldElsewhere;
}

void OutputLock::Release() {
  if (!held()) return;
  const int fd = static_cast<int>(handle_);
  struct stat held {};
  struct stat named {};
  // Removed while still locked, so that no other run takes it in between.
  if (created_ && ::fstat(fd, &held) == 0 && held.st_size == 0 && ::stat(path_.c_str(), &named) == 0 &&
      SameFile(held, named)) {
    ::unlink(path_.c_str());
  }
  ::close(fd);
  handle_ = kNoHandle;
  created_ = false;
  path_.clear();
}
