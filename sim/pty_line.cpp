#include "sim/pty_line.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

// How often the drain wait looks at the slave's input queue.
constexpr long kDrainPollNs = 1000000;
// The queue must read empty this many times in a row: bytes just written
// may still be on their way into it, and on a busy machine the kernel's
// worker that moves them there can be tens of milliseconds late.
constexpr int kDrainEmptyLooks = 50;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

PtyLine::~PtyLine() { close(); }

bool PtyLine::open(std::string& error) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) {
    error = systemError("posix_openpt");
    return false;
  }
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = systemError("grantpt/unlockpt");
    return false;
  }
  const char* name = ::ptsname(master_);
  if (name == nullptr) {
    error = systemError("ptsname");
    return false;
  }
  slavePath_ = name;
  const int flags = ::fcntl(master_, F_GETFL);
  if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
    error = systemError("fcntl");
    return false;
  }
  // The settings stay with the slave while the master is open, also when
  // the slave is closed and opened again.
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    error = systemError("open " + slavePath_);
    return false;
  }
  termios tio{};
  bool raw = ::tcgetattr(slave, &tio) == 0;
  if (raw) {
    ::cfmakeraw(&tio);
    raw = ::tcsetattr(slave, TCSANOW, &tio) == 0;
  }
  if (!raw) error = systemError("raw mode of " + slavePath_);
  ::close(slave);
  if (!raw) return false;
  watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ < 0 || ::inotify_add_watch(watch_, name, IN_OPEN | IN_CLOSE) < 0) {
    error = systemError("inotify on " + slavePath_);
    return false;
  }
  return true;
}

std::vector<PtyLine::Event> PtyLine::takeEvents() {
  std::vector<Event> events;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(watch_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      if (event.mask & IN_OPEN) events.push_back(Event::Opened);
      if (event.mask & IN_CLOSE) events.push_back(Event::Closed);
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return events;
}

bool PtyLine::placeLink(const std::string& path, std::string& error) {
  // A new link is made beside the old one and renamed over it, so that the
  // path never points nowhere.
  const std::string fresh = path + ".new-" + std::to_string(::getpid());
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
    error = path + " exists and is not a symbolic link";
    return false;
  }
  ::unlink(fresh.c_str());
  if (::symlink(slavePath_.c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
    error = systemError("link " + path);
    ::unlink(fresh.c_str());
    return false;
  }
  link_ = path;
  return true;
}

PcLine PtyLine::pcLine() const { return PcLine{TerminalBaud(master_), -1}; }

void PtyLine::awaitDrained(int maxMs) const {
  const int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) return;
  int emptyLooks = 0;
  const timespec pause{0, kDrainPollNs};
  for (long waited = 0; waited < maxMs * 1000000L && emptyLooks < kDrainEmptyLooks;
       waited += kDrainPollNs) {
    int queued = 0;
    if (::ioctl(slave, TIOCINQ, &queued) != 0) break;
    emptyLooks = queued == 0 ? emptyLooks + 1 : 0;
    ::nanosleep(&pause, nullptr);
  }
  ::close(slave);
}

void PtyLine::close() {
  if (!link_.empty()) {
    // Only a link that still points at this line is ours to remove.
    char target[4096];
    const ssize_t n = ::readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == slavePath_) ::unlink(link_.c_str());
    link_.clear();
  }
  if (master_ >= 0) ::close(master_);
  if (watch_ >= 0) ::close(watch_);
  master_ = -1;
  watch_ = -1;
}

}  // namespace sim
