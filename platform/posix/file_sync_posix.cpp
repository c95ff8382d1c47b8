// Syncing a file's data on POSIX: fdatasync on a descriptor of its own, which
// puts on the disk what any descriptor wrote.
#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

bool SyncFileData(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fdatasync(fd) == 0;
  ::close(fd);
  return synced;
}
