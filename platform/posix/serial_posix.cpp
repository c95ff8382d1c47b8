// The serial back end on POSIX termios.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/clock.h"
#include "platform/posix/any_baud.h"
#include "platform/serial.h"
#include "platform/serial_driver.h"
#include "platform/ui.h"

namespace {

// A waiting read hands control to the event pump this often, so that a
// window repaints and a terminal notices Ctrl-C during a 25 s wait.
constexpr int kWaitSliceMs = 20;

class PosixSerial final : public SerialDriver {
 public:
  explicit PosixSerial(int fd) : fd_(fd) {}
  ~PosixSerial() override { ::close(fd_); }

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
    size_t done = 0;
    const int64_t deadline = ClockNowMs() + timeoutMs;
    while (done < count) {
      const ssize_t n = ::write(fd_, data + done, count - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return kComErrIo;
      const int64_t remaining = deadline - ClockNowMs();
      if (remaining <= 0) break;
      pollfd pfd{fd_, POLLOUT, 0};
      const int rc = ::poll(&pfd, 1, static_cast<int>(std::min<int64_t>(remaining, kWaitSliceMs)));
      if (rc > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) return kComErrIo;
      if (rc == 0) ProcessSystemEvents();
    }
    return static_cast<int>(done);
  }

  int read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    const int64_t deadline = ClockNowMs() + timeoutMs;
    for (;;) {
      const int64_t remaining = std::max<int64_t>(deadline - ClockNowMs(), 0);
      pollfd pfd{fd_, POLLIN, 0};
      const int rc = ::poll(&pfd, 1, static_cast<int>(std::min<int64_t>(remaining, kWaitSliceMs)));
      if (rc < 0 && errno != EINTR) return kComErrIo;
      if (rc > 0) {
        if (pfd.revents & POLLIN) {
          const ssize_t n = ::read(fd_, buffer, capacity);
          if (n > 0) return static_cast<int>(n);
          // End of file or an error with data announced: the device is gone.
          if (n == 0 || (errno != EAGAIN && errno != EINTR)) return kComErrIo;
        } else if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
          return kComErrIo;
        }
      }
      if (remaining == 0) return 0;
      if (rc == 0) ProcessSystemEvents();
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<SerialDriver> OpenSystemSerial(const char* device, const LineSettings& settings,
                                               int& error) {
  const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = kComErrNoDevice;
    return nullptr;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    error = kComErrNoDevice;
    return nullptr;
  }
  auto driver = std::make_unique<PosixSerial>(fd);
  error = driver->configure(settings);
  if (error != 0) return nullptr;  // the driver closes the descriptor
  return driver;
}
