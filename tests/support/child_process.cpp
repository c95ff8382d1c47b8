/*
 * Starts a program with posix_spawn, arranging its standard streams from ChildStreams before the
 * spawn and passing the extra environment entries ahead of the inherited ones. The parent keeps
 * only the read end of the optional stdout pipe; ReadFirstLine drains it up to the first newline
 * and then closes it. Waiting polls waitpid with WNOHANG. Once the child is reaped, exited_ is
 * set, and Signal, Terminate and Kill then do nothing. The destructor closes any pipe still open
 * and then terminates the child.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace {

// How often a bounded wait looks whether the child has ended.
constexpr std::chrono::milliseconds kExitPoll{2};
// Mode and flags for the files that stdout and stderr are redirected into; an existing file is
// emptied first.
constexpr mode_t kFileMode = 0644;
constexpr int kTruncate = O_WRONLY | O_CREAT | O_TRUNC;

// The pointers point into `strings`, so that vector must stay alive and unchanged until the spawn
// has used them.
std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildStreams& streams,
                           const std::vector<std::string>& extraEnv) {
  // With no program path, pid_ stays -1, so started() is false and every wait or signal is a
  // no-op.
  if (arguments.empty()) return;
  int out[2] = {-1, -1};
  if (streams.stdoutToPipe && ::pipe(out) != 0) return;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // An explicit stdin descriptor takes precedence over /dev/null; stderr below follows the same
  // rule against its path.
  if (streams.stdinFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, streams.stdinFd, STDIN_FILENO);
  } else if (streams.stdinFromNull) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (streams.stdoutToPipe) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
  } else if (!streams.stdoutPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, streams.stdoutPath.c_str(), kTruncate, kFileMode);
  }
  if (streams.stderrFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, streams.stderrFd, STDERR_FILENO);
  } else if (!streams.stderrPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, streams.stderrPath.c_str(), kTruncate, kFileMode);
  }

  // The strings are copied because NullTerminated needs non-const data() pointers.
  std::vector<std::string> args = arguments;
  std::vector<char*> argv = NullTerminated(args);
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  std::vector<char*> envp = NullTerminated(env);
  // posix_spawn does not search PATH, so argv[0] must be a usable path to the program.
  if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);

  // The parent's write end is closed, so the read end reports EOF once the child closes its
  // stdout; otherwise ReadFirstLine could only end at its deadline.
  if (streams.stdoutToPipe) {
    ::close(out[1]);
    if (pid_ > 0) {
      stdoutPipe_ = out[0];
    } else {
      ::close(out[0]);
    }
  }
}

ChildProcess::~ChildProcess() {
  if (stdoutPipe_ >= 0) ::close(stdoutPipe_);
  Terminate();
}

// Only a line ending in a newline counts. If the child prints "ready" and then stalls or exits,
// the result is empty. The pipe is closed on every path out.
std::string ChildProcess::ReadFirstLine(std::chrono::milliseconds limit) {
  if (stdoutPipe_ < 0) return {};
  std::string line;
  bool whole = false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{stdoutPipe_, POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
    char c = 0;
    if (::read(stdoutPipe_, &c, 1) != 1) break;
    if (c == '\n') {
      whole = true;
      break;
    }
    line += c;
  }
  ::close(stdoutPipe_);
  stdoutPipe_ = -1;
  return whole ? line : std::string();
}

// A waitpid error, for instance when the child was already reaped elsewhere, also marks it ended;
// exitCode_ then stays -1.
bool ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!exited_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exited_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else if (done < 0) {
      exited_ = true;  // nothing left to wait for
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    } else {
      std::this_thread::sleep_for(kExitPoll);
    }
  }
  return true;
}

int ChildProcess::exitCode() const { return exitCode_; }

// After a forced Kill, exitCode_ is still -1, which distinguishes an overstay from a real exit
// status.
int ChildProcess::WaitForExitCode(std::chrono::milliseconds limit) {
  if (!WaitForExit(limit)) Kill();
  return exitCode_;
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0 && !exited_) ::kill(pid_, signal);
}

void ChildProcess::Terminate(std::chrono::milliseconds limit) {
  if (pid_ <= 0 || exited_) return;
  ::kill(pid_, SIGTERM);
  if (!WaitForExit(limit)) Kill();
}

// The blocking waitpid after SIGKILL reaps the child, so no zombie is left behind.
void ChildProcess::Kill() {
  if (pid_ <= 0 || exited_) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  exited_ = true;
}
