// PC-side file operations: existence and size, raw reads, appending writes
// that own up to every byte they could not write.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "support/work_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GetFileInfo, PresentOnlyForARegularFile) {
  ScopedWorkDir dir;
  WriteFileBytes("ten.bin", Bytes(10, 0xAA));
  WriteFileBytes("empty.bin", {});
  ASSERT_TRUE(std::filesystem::create_directory("folder"));
  struct Case {
    const char* path;
    int want;
    long wantSize;
  };
  const Case cases[] = {
      {"ten.bin", 1, 10}, {"empty.bin", 1, 0}, {"missing.bin", 0, -7}, {"folder", 0, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    long size = -7;
    EXPECT_EQ(GetFileInfo(c.path, &size), c.want);
    EXPECT_EQ(size, c.wantSize);
  }
}

TEST(FileToArray, ReadsRawBytesUpToTheCount) {
  ScopedWorkDir dir;
  const Bytes data = {0x00, 0x0D, 0x0A, 0x1A, 0xFF, 0x42};
  WriteFileBytes("raw.bin", data);
  uint8_t buf[8];
  std::fill(std::begin(buf), std::end(buf), 0xEE);
  EXPECT_EQ(FileToArray("raw.bin", buf, 4), 4);
  EXPECT_EQ(Bytes(buf, buf + 4), Bytes(data.begin(), data.begin() + 4));
  EXPECT_EQ(buf[4], 0xEE);  // nothing past the count
  EXPECT_EQ(FileToArray("raw.bin", buf, sizeof buf), 6);
  EXPECT_EQ(Bytes(buf, buf + 6), data);
  EXPECT_EQ(FileToArray("missing.bin", buf, sizeof buf), -1);
}

TEST(ArrayToFile, AppendsOrReplaces) {
  ScopedWorkDir dir;
  const uint8_t first[] = {0x01, 0x0A};
  const uint8_t second[] = {0x0D, 0xFF, 0x00};
  EXPECT_EQ(ArrayToFile("out.bin", first, sizeof first, true), 0);
  EXPECT_EQ(ArrayToFile("out.bin", second, sizeof second, true), 0);
  EXPECT_EQ(ReadFileBytes("out.bin"), Bytes({0x01, 0x0A, 0x0D, 0xFF, 0x00}));
  EXPECT_EQ(ArrayToFile("out.bin", second, 0, true), 0);
  EXPECT_EQ(ReadFileBytes("out.bin").size(), 5u);
  EXPECT_EQ(ArrayToFile("out.bin", first, 1, false), 0);
  EXPECT_EQ(ReadFileBytes("out.bin"), Bytes({0x01}));
}

// A dump that did not reach the disk whole must never look saved.
TEST(ArrayToFile, AFailedOrShortWriteIsReported) {
  ScopedWorkDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("folder"));
  const Bytes block(8192, 0x5A);
  const char* paths[] = {
      "no-such-folder/out.bin",  // cannot be opened
      "folder",                  // a folder, not a file
      "/dev/full",               // the disk is full: nothing is written
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ArrayToFile(path, block.data(), block.size(), true), -1);
  }
}

}  // namespace
