// An output held by one run alone: a second holder is refused at once and
// let in once the first lets go; the holder's own appends go through; a
// file the run created and left empty goes with the lock, any other stays.
#include "platform/output_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "support/work_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(OutputLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  ScopedWorkDir dir;
  OutputLock first;
  ASSERT_EQ(first.Hold("dump.txt"), HoldStatus::Held);
  OutputLock second;
  EXPECT_EQ(second.Hold("dump.txt"), HoldStatus::HeldElsewhere);
  EXPECT_FALSE(second.held());
  // Another name is another output.
  OutputLock other;
  EXPECT_EQ(other.Hold("other.bin"), HoldStatus::Held);
  first.Release();
  EXPECT_EQ(second.Hold("dump.txt"), HoldStatus::Held);
}

// Windows locks bar other handles of the same process too: the holder's
// appends, which open the file by its name, must not be among them.
TEST(OutputLock, TheHoldersOwnAppendsGoThrough) {
  ScopedWorkDir dir;
  OutputLock lock;
  ASSERT_EQ(lock.Hold("dump.txt"), HoldStatus::Held);
  const Bytes block(8192, 0x5A);
  ASSERT_TRUE(AppendWhole("dump.txt", block.data(), block.size()));
  ASSERT_TRUE(AppendWhole("dump.txt", block.data(), block.size()));
  EXPECT_TRUE(SyncFileData("dump.txt"));
  lock.Release();
  EXPECT_EQ(ReadFileBytes("dump.txt").size(), 2 * block.size());
}

TEST(OutputLock, OnlyAnEmptyFileItCreatedGoesWithTheLock) {
  ScopedWorkDir dir;
  WriteFileBytes("was-empty.bin", {});
  struct Case {
    const char* path;
    bool write;
    bool stays;
  };
  const Case cases[] = {
      {"new.bin", false, false},       // created and left empty: removed
      {"written.bin", true, true},     // created and written: kept
      {"was-empty.bin", false, true},  // there before: kept, even empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    {
      OutputLock lock;
      ASSERT_EQ(lock.Hold(c.path), HoldStatus::Held);
      EXPECT_TRUE(std::filesystem::exists(c.path));
      if (c.write) {
        ASSERT_TRUE(AppendWhole(c.path, "x", 1));
      }
    }
    EXPECT_EQ(std::filesystem::exists(c.path), c.stays);
  }
}

TEST(OutputLock, WhatCannotBeAnOutputIsToldApart) {
  ScopedWorkDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("folder"));
  OutputLock lock;
  EXPECT_EQ(lock.Hold("folder"), HoldStatus::NotAFile);
  EXPECT_EQ(lock.Hold("no-such-folder/dump.txt"), HoldStatus::CannotOpen);
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

TEST(OutputLock, MovesWithItsOwner) {
  ScopedWorkDir dir;
  OutputLock first;
  ASSERT_EQ(first.Hold("dump.txt"), HoldStatus::Held);
  OutputLock moved = std::move(first);
  EXPECT_FALSE(first.held());
  EXPECT_TRUE(moved.held());
  EXPECT_EQ(moved.path(), "dump.txt");
  OutputLock second;
  EXPECT_EQ(second.Hold("dump.txt"), HoldStatus::HeldElsewhere);
  moved = OutputLock();
  EXPECT_EQ(second.Hold("dump.txt"), HoldStatus::Held);
}

}  // namespace
