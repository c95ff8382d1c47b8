// The PC's end of the simulated handset's line, opened with plain termios,
// for the tests that run handset-sim as a program.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

// Bound of every wait on the line: generous, as only a failure uses it whole.
inline constexpr int kWaitMs = 10000;

// The PC's end of the line: raw, 38400 bit/s.
class PcPort {
 public:
  explicit PcPort(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B38400);
    ::tcsetattr(fd_, TCSANOW, &tio);
  }
  ~PcPort() { close(); }
  PcPort(const PcPort&) = delete;
  PcPort& operator=(const PcPort&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void send(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else {
        pollfd pfd{fd_, POLLOUT, 0};
        if (::poll(&pfd, 1, kWaitMs) <= 0) return;
      }
    }
  }
  // Up to `count` bytes, waiting at most `ms` in all.
  std::vector<uint8_t> take(size_t count, int ms = kWaitMs) {
    std::vector<uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (bytes.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
      if (!(pfd.revents & POLLIN)) break;
      uint8_t buffer[4096];
      const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
      if (n <= 0) break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
  }
  // Reads until `byte` has come; false when it did not within the bound.
  bool awaitByte(uint8_t byte) {
    for (;;) {
      const std::vector<uint8_t> one = take(1);
      if (one.empty()) return false;
      if (one[0] == byte) return true;
    }
  }

 private:
  int fd_ = -1;
};

}  // namespace simtest
