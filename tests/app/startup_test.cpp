// The `dumper` program itself: with no display to show the window on, the
// engine does not start and the program ends with -1 at once.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

const std::string kDumper = DUMPER_BINARY_DIR "/app/dumper";

TEST(Startup, WithoutADisplayTheProgramEndsWithMinusOne) {
  std::string path = "PATH=/usr/bin:/bin";
  std::string home = "HOME=/tmp";
  // No DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
  std::vector<char*> env = {path.data(), home.data(), nullptr};
  std::string binary = kDumper;
  std::vector<char*> argv = {binary.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, kDumper.c_str(), nullptr, nullptr, argv.data(), env.data()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
