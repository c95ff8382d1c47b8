// The serial back end on POSIX termios.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/line_tuning.h"
#include "platform/serial.h"
#include "platform/serial_driver.h"

namespace {

class PosixSerial final : public SerialDriver {
 public:
  explicit PosixSerial(int fd) : fd_(fd) {}
  ~PosixSerial() override {
    RestoreSerialFlags(fd_, savedFlags_);
    // The exclusive mode belongs to the device, not to this descriptor.
    (void)::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // also releases the lock
  }

  void lowLatency() { savedFlags_ = RequestLowLatency(fd_); }

  int configure(const LineSettings& s) override {
    if (s.dataBits != 8 || s.stopBits != 1) return kComErrBadSettings;
    if (s.parity != kParityNone && s.parity != kParityEven) return kComErrBadSettings;
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return kComErrBadSettings;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // CMSPAR left set by another program would turn even parity into space parity.
    tio.c_cflag &= ~(CSTOPB | CRTSCTS | PARODD | PARENB | CMSPAR);
    if (s.parity == kParityEven) tio.c_cflag |= PARENB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return kComErrBadSettings;
    if (!SetAnyBaud(fd_, s.baud)) return kComErrBadSettings;
    return 0;
  }

  void setDtr(bool raised) override {
    int bits = TIOCM_DTR;
    // A pseudo-terminal has no modem lines; the failure is of no concern.
    (void)::ioctl(fd_, raised ? TIOCMBIS : TIOCMBIC, &bits);
  }

  void flushInput() override { ::tcflush(fd_, TCIFLUSH); }
  void flushOutput() override { ::tcflush(fd_, TCOFLUSH); }

  int outputQueueLength() override {
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) return kComErrIo;
    return queued;
  }

  int write(const uint8_t* data, size_t count, int timeoutMs) override {
    ssize_t n = ::write(fd_, data, count);
    if (n >= 0) return static_cast<int>(n);
    if (errno != EAGAIN && errno != EINTR) return kComErrIo;
    if (timeoutMs <= 0) return 0;
    pollfd pfd{fd_, POLLOUT, 0};
    const int rc = ::poll(&pfd, 1, timeoutMs);
    if (rc < 0) return errno == EINTR ? 0 : kComErrIo;
    if (rc > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) return kComErrIo;
    if (rc == 0) return 0;
    n = ::write(fd_, data, count);
    if (n >= 0) return static_cast<int>(n);
    return errno == EAGAIN || errno == EINTR ? 0 : kComErrIo;
  }

  int read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    pollfd pfd{fd_, POLLIN, 0};
    const int rc = ::poll(&pfd, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (rc < 0) return errno == EINTR ? 0 : kComErrIo;
    if (rc == 0) return 0;
    if (pfd.revents & POLLIN) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n > 0) return static_cast<int>(n);
      // End of file or an error with data announced: the device is gone.
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) return kComErrIo;
      return 0;
    }
    if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) return kComErrIo;
    return 0;
  }

 private:
  int fd_;
  SavedSerialFlags savedFlags_;
};

int OpenErrorCode(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return kComErrDenied;
    case EBUSY:
      return kComErrBusy;
    default:
      return kComErrNoDevice;  // ENOENT, ENODEV, ENXIO, EISDIR ...
  }
}

bool IsTerminal(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::isatty(fd) == 1;
}

}  // namespace

std::unique_ptr<SerialDriver> OpenSystemSerial(const char* device, const LineSettings& settings,
                                               int& error) {
  const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = OpenErrorCode(errno);
    return nullptr;
  }
  if (!IsTerminal(fd)) {
    ::close(fd);
    error = kComErrNoDevice;
    return nullptr;
  }
  // The lock keeps out other programs that lock, this one included; the
  // exclusive mode keeps out those that do not (root passes it anyway).
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int lockError = errno;
    ::close(fd);
    error = lockError == EWOULDBLOCK ? kComErrBusy : OpenErrorCode(lockError);
    return nullptr;
  }
  (void)::ioctl(fd, TIOCEXCL);
  auto driver = std::make_unique<PosixSerial>(fd);
  driver->lowLatency();
  error = driver->configure(settings);
  if (error != 0) return nullptr;  // the driver closes the descriptor
  return driver;
}
