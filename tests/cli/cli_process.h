// dumper-cli as a child process: started in the test's current directory
// with its arguments (and extra environment), its stdout and stderr kept in
// files, waited for within a limit, and killed if it overstays.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/work_dir.h"

extern char** environ;

class CliProcess {
 public:
  static constexpr std::chrono::milliseconds kRunLimit{60000};

  // `stderrFd`, when given, receives stderr instead of the file.
  CliProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv = {},
             int stderrFd = -1) {
    std::vector<std::string> args{Binary()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kOutFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (stderrFd >= 0) {
      posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, kErrFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  ~CliProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  static std::string Binary() { return DUMPER_BINARY_DIR "/cli/dumper-cli"; }

  bool started() const { return pid_ > 0; }
  void Signal(int signal) const {
    if (pid_ > 0 && !exited_) ::kill(pid_, signal);
  }

  // The exit status, or -1 when the program did not end within `limit` (it
  // is then killed) or ended through a signal.
  int Wait(std::chrono::milliseconds limit = kRunLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exited_ && pid_ > 0) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        exited_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return exitCode_;
  }

  static std::string Out() { return Text(kOutFile); }
  static std::string Err() { return Text(kErrFile); }

 private:
  static constexpr const char* kOutFile = "cli-stdout.txt";
  static constexpr const char* kErrFile = "cli-stderr.txt";

  static std::string Text(const char* path) {
    if (!FileExists(path)) return {};
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
  }

  pid_t pid_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
};
