// Outputs that are not regular files on POSIX: a FIFO is refused at once
// instead of waiting for a reader, and a device is refused without being
// opened.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/output_lock.h"
#include "support/work_dir.h"

namespace {

TEST(OutputLock, AFifoOrADeviceIsRefusedAtOnce) {
  ScopedWorkDir dir;
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  OutputLock lock;
  EXPECT_EQ(lock.Hold("fifo"), HoldStatus::NotAFile);
  EXPECT_EQ(lock.Hold("/dev/null"), HoldStatus::NotAFile);
  std::filesystem::create_symlink("/dev/full", "full.bin");
  EXPECT_EQ(lock.Hold("full.bin"), HoldStatus::NotAFile);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(lock.held());
}

// A symbolic link to a regular file is an output like the file itself, and
// the file it leads to is the one held.
TEST(OutputLock, ALinkToAFileHoldsTheFile) {
  ScopedWorkDir dir;
  WriteFileBytes("real.bin", {1, 2, 3});
  std::filesystem::create_symlink("real.bin", "link.bin");
  OutputLock viaLink;
  ASSERT_EQ(viaLink.Hold("link.bin"), HoldStatus::Held);
  OutputLock direct;
  EXPECT_EQ(direct.Hold("real.bin"), HoldStatus::HeldElsewhere);
}

}  // namespace
