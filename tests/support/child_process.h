// A program run as a child process of a test: started with its arguments,
// extra environment and redirected streams, waited for within a bound, and
// ended by force if it is still running when the test is done with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Where a child's standard streams go; by default it shares the test's.
struct ChildStreams {
  bool stdinFromNull = false;
  int stdinFd = -1;           // an open descriptor, instead of /dev/null
  bool stdoutToPipe = false;  // read back through ChildProcess::ReadFirstLine
  std::string stdoutPath;     // a file, truncated first
  std::string stderrPath;     // a file, truncated first
  int stderrFd = -1;          // an open descriptor, instead of stderrPath
};

class ChildProcess {
 public:
  // How long a child may take to end once told to, before it is killed.
  static constexpr std::chrono::milliseconds kExitLimit{10000};

  // `arguments` starts with the program's path; each `extraEnv` entry
  // ("NAME=value") comes before, and so wins over, the test's environment.
  explicit ChildProcess(const std::vector<std::string>& arguments, const ChildStreams& streams = {},
                        const std::vector<std::string>& extraEnv = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // The first line of the child's stdout, waiting at most `limit`; empty when
  // no whole line came. The pipe is closed afterwards: later output is dropped.
  std::string ReadFirstLine(std::chrono::milliseconds limit);

  // True once the child has ended, within `limit`; false when it never started.
  bool WaitForExit(std::chrono::milliseconds limit);
  // The exit status once the child ended by itself, else -1.
  int exitCode() const;
  // The exit status within `limit`, or -1 when the child ended through a
  // signal or overstayed (it is then killed).
  int WaitForExitCode(std::chrono::milliseconds limit);

  void Signal(int signal) const;
  // SIGTERM, then SIGKILL when the child has not ended within `limit`.
  void Terminate(std::chrono::milliseconds limit = kExitLimit);

 private:
  void Kill();

  pid_t pid_ = -1;
  int stdoutPipe_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
};
