// dumper-cli as a child process: started in the test's current directory
// with its arguments (and extra environment), its stdout and stderr kept in
// files there, waited for within a limit, and killed if it overstays.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/work_dir.h"

class CliProcess : public ChildProcess {
 public:
  static constexpr std::chrono::milliseconds kRunLimit{60000};

  // `stderrFd`, when given, receives stderr instead of the file; `stdinFd`
  // is read as stdin instead of /dev/null. `prefix` runs the tool (setpriv ...).
  explicit CliProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnv = {},
                      int stderrFd = -1, int stdinFd = -1, const std::vector<std::string>& prefix = {})
      : ChildProcess(WithBinary(arguments, prefix), CliStreams(stderrFd, stdinFd), extraEnv) {}

  static std::string Binary() { return DUMPER_BINARY_DIR "/cli/dumper-cli"; }

  // The exit status, or -1 when the program did not end within `limit` (it
  // is then killed) or ended through a signal.
  int Wait(std::chrono::milliseconds limit = kRunLimit) { return WaitForExitCode(limit); }

  static std::string Out() { return ReadFileText(kOutFile); }
  static std::string Err() { return ReadFileText(kErrFile); }

 private:
  static constexpr const char* kOutFile = "cli-stdout.txt";
  static constexpr const char* kErrFile = "cli-stderr.txt";

  static std::vector<std::string> WithBinary(const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& prefix) {
    std::vector<std::string> all = prefix;
    all.push_back(Binary());
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
  }
  static ChildStreams CliStreams(int stderrFd, int stdinFd) {
    ChildStreams streams;
    streams.stdinFromNull = true;
    streams.stdinFd = stdinFd;
    streams.stdoutPath = kOutFile;
    streams.stderrPath = kErrFile;
    streams.stderrFd = stderrFd;
    return streams;
  }
};
