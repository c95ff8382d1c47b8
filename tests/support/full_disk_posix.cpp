/*
 * Plays a full disk by linking a name to /dev/full. It caps file size with RLIMIT_FSIZE while
 * SIGXFSZ is ignored, and when the guard ends it restores both the limit and the previous handler.
 */
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "support/full_disk.h"

namespace {
// A single slot is shared by every ScopedFileSizeLimit, so only one guard at a time can restore
// the handler correctly.
struct sigaction g_previous {};
}

bool MakeFullDiskFile(const char* name) { return ::symlink("/dev/full", name) == 0; }

ScopedFileSizeLimit::ScopedFileSizeLimit(long bytes) {
  struct rlimit saved {};
  if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return;
  // A write beyond the limit then fails with EFBIG instead of ending the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  if (::sigaction(SIGXFSZ, &ignore, &g_previous) != 0) return;
  struct rlimit limited = saved;
  limited.rlim_cur = static_cast<rlim_t>(bytes);
  // If the cap cannot be set, the old handler is put back, so an inactive guard changes nothing.
  if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) {
    ::sigaction(SIGXFSZ, &g_previous, nullptr);
    return;
  }
  saved_[0] = static_cast<long>(saved.rlim_cur);
  saved_[1] = static_cast<long>(saved.rlim_max);
  active_ = true;
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  if (!active_) return;
  struct rlimit saved {};
  saved.rlim_cur = static_cast<rlim_t>(saved_[0]);
  saved.rlim_max = static_cast<rlim_t>(saved_[1]);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &g_previous, nullptr);
}
