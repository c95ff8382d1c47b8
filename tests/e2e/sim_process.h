// The simulated handset as a separate process, for end-to-end tests: started
// with its options, the slave side of its line taken from its first output
// line, stopped again when the test ends.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class SimProcess {
 public:
  // How long the program may take to start, or to end once told to.
  static constexpr std::chrono::milliseconds kStartLimit{10000};
  static constexpr std::chrono::milliseconds kExitLimit{5000};

  SimProcess(const std::string& binary, const std::vector<std::string>& options) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{binary};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (pid_ > 0) line_ = ReadFirstLine(out[0]);
    ::close(out[0]);
  }

  ~SimProcess() {
    if (pid_ <= 0) return;
    if (!exited_) {
      ::kill(pid_, SIGTERM);
      if (!WaitForExit(kExitLimit)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
  }

  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // The path the PC opens as its serial port; empty when the start failed.
  const std::string& line() const { return line_; }

  // Waits at most `limit` for the process to end; true once it has.
  bool WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exited_) {
      const pid_t done = ::waitpid(pid_, &status_, WNOHANG);
      if (done == pid_ || done < 0) {
        exited_ = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Runs the program to its end with `options` (such as writing its default
  // image); true when it ended with status 0 within the limit.
  static bool RunToEnd(const std::string& binary, const std::vector<std::string>& options) {
    std::vector<std::string> args{binary};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      return false;
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  static std::string ReadFirstLine(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return {};
      char c = 0;
      if (::read(fd, &c, 1) != 1) return {};
      if (c == '\n') return text;
      text += c;
    }
  }

  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
  std::string line_;
};
