// The handset-sim program run as a process of its own, and the PC's end of
// its line opened with plain termios.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Needed so posix_spawn can hand the child the test's own environment.
extern char** environ;

namespace simtest {

// Built from the build directory macro, so the tests run the program from the build tree.
inline const std::string kProgram = DUMPER_BINARY_DIR "/sim/handset-sim";
// Bounds of every wait on the program: generous, as only a failure uses them whole.
inline constexpr int kWaitMs = 10000;

// The constructor spawns the program and blocks, at most kWaitMs, until its first stdout line. If
// the child is still running when the object is destroyed, it gets SIGTERM and then SIGKILL.
class SimProgram {
 public:
  // Starts the program; its stderr goes to `stderrPath` when given.
  explicit SimProgram(const std::vector<std::string>& options, const std::string& stderrPath = {}) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!stderrPath.empty()) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    std::vector<std::string> args{kProgram};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // Points into `args`, which outlives the spawn call below.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // On failure pid_ is -1, so the destructor and waits skip the child.
    if (::posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The write end was closed just above, so the read ends at EOF if the child exits without
    // printing a line. The read end is closed after this, so later output has no reader.
    if (pid_ > 0) firstLine_ = readLine(out[0]);
    ::close(out[0]);
  }
  // After SIGTERM it waits up to kWaitMs, then kills the child and reaps it with a blocking
  // waitpid.
  ~SimProgram() {
    if (pid_ <= 0 || exited_) return;
    ::kill(pid_, SIGTERM);
    if (!waitExit(kWaitMs)) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  SimProgram(const SimProgram&) = delete;
  SimProgram& operator=(const SimProgram&) = delete;

  const std::string& firstLine() const { return firstLine_; }
  void stop() const { ::kill(pid_, SIGTERM); }
  // True once the program has ended, within `ms`.
  bool waitExit(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!exited_) {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        exited_ = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  int exitCode() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

 private:
  // Polling in 50 ms slices rechecks the deadline. Reading stops at a newline, at EOF or on error,
  // and a timeout returns whatever part of the line has come.
  static std::string readLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, 50) <= 0) continue;
      char c = 0;
      if (::read(fd, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
  std::string firstLine_;
};

// The PC's end of the line: raw, 38400 bit/s.
class PcPort {
 public:
  // Non-blocking, so neither the open nor a later read can hang. O_NOCTTY keeps the
  // pseudo-terminal from becoming the test's controlling terminal.
  explicit PcPort(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    // Raw mode turns off echo and line editing, so protocol bytes pass through unchanged.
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
  // Keeps writing after partial writes. When a write makes no progress, it waits up to kWaitMs for
  // room; if none comes, it returns with the rest unsent.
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
