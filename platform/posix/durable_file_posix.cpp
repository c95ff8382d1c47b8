// Durable small files on POSIX: O_EXCL | O_NOFOLLOW, fdatasync, rename, and
// an fsync of the folder so that the rename itself is on the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/durable_file.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // less the process's umask

int CreateExclusively(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, kNewFileMode);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

void SyncFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems cannot sync a folder; the rename is then as durable as they make it.
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReplaceFileDurably(const std::string& path, const std::string& text) {
  const std::string fresh = path + kReplacementSuffix;
  int fd = CreateExclusively(fresh);
  if (fd < 0 && errno == EEXIST) {
    // Left by a run that was killed, or planted there: the name goes, and
    // whatever it pointed to stays untouched.
    if (::unlink(fresh.c_str()) != 0) return false;
    fd = CreateExclusively(fresh);
  }
  if (fd < 0) return false;
  bool written = WriteAll(fd, text) && ::fdatasync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(fresh.c_str(), path.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool RemoveFileDurably(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return errno == ENOENT;
  SyncFolderOf(path);
  return true;
}
