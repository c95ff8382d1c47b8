// PC-side file operations: existence and size, raw reads, appending writes
// that own up to every byte they could not write.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "support/full_disk.h"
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

TEST(FileLength, SixtyFourBitsForARegularFileOnly) {
  ScopedWorkDir dir;
  WriteFileBytes("ten.bin", Bytes(10, 0xAA));
  ASSERT_TRUE(std::filesystem::create_directory("folder"));
  // A sparse file past 4 GiB: a 32-bit length would wrap to a small one.
  constexpr uint64_t kPast4GiB = (uint64_t{1} << 32) + 5;
  WriteFileBytes("large.bin", {});
  std::filesystem::resize_file("large.bin", kPast4GiB);
  struct Case {
    const char* path;
    bool want;
    uint64_t wantLength;
  };
  const Case cases[] = {{"ten.bin", true, 10},
                        {"large.bin", true, kPast4GiB},
                        {"missing.bin", false, 7},
                        {"folder", false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    uint64_t length = 7;
    EXPECT_EQ(FileLength(c.path, &length), c.want);
    EXPECT_EQ(length, c.wantLength);
  }
}

TEST(AppendWhole, AppendsEveryByteToANewOrAnExistingFile) {
  ScopedWorkDir dir;
  const Bytes first = {0x01, 0x0A, 0x0D};
  const Bytes second = {0x1A, 0x00, 0xFF, 0x42};
  EXPECT_TRUE(AppendWhole("out.bin", first.data(), first.size()));
  EXPECT_TRUE(AppendWhole("out.bin", second.data(), second.size()));
  EXPECT_TRUE(AppendWhole("out.bin", second.data(), 0));
  EXPECT_EQ(ReadFileBytes("out.bin"), Bytes({0x01, 0x0A, 0x0D, 0x1A, 0x00, 0xFF, 0x42}));
}

// A write that stops part-way (a file-size cap standing in for a full disk)
// leaves the file exactly as long as it was, past 4 GiB too; a file the
// failed append created is left empty.
TEST(AppendWhole, AShortWriteIsCutBackToTheLengthBefore) {
  constexpr uint64_t kPast4GiB = (uint64_t{1} << 32) + 3;
  struct Case {
    const char* name;
    uint64_t lengthBefore;  // 0 with `create` false: no file before
    bool create;
  };
  const Case cases[] = {
      {"a small file", 3, true}, {"a file past 4 GiB", kPast4GiB, true}, {"no file", 0, false}};
  const Bytes block(8192, 0x5A);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedWorkDir dir;
    if (c.create) {
      WriteFileBytes("out.bin", {0x6F, 0x6C, 0x64});
      std::filesystem::resize_file("out.bin", c.lengthBefore);
    }
    bool appended = true;
    {
      ScopedFileSizeLimit limit(static_cast<long>(c.lengthBefore + 100));
      if (!limit.active()) GTEST_SKIP() << "this system cannot cap the size of a file";
      appended = AppendWhole("out.bin", block.data(), block.size());
    }
    EXPECT_FALSE(appended);
    uint64_t length = 1;
    ASSERT_TRUE(FileLength("out.bin", &length));
    EXPECT_EQ(length, c.lengthBefore);
    if (c.lengthBefore == 3) {
      EXPECT_EQ(ReadFileBytes("out.bin"), Bytes({0x6F, 0x6C, 0x64}));
    }
  }
}

TEST(AppendWhole, AFailedWriteIsReported) {
  ScopedWorkDir dir;
  ASSERT_TRUE(std::filesystem::create_directory("folder"));
  const Bytes block(8192, 0x5A);
  EXPECT_FALSE(AppendWhole("no-such-folder/out.bin", block.data(), block.size()));
  EXPECT_FALSE(AppendWhole("folder", block.data(), block.size()));
  EXPECT_TRUE(std::filesystem::is_directory("folder"));
  if (!MakeFullDiskFile("full.bin")) GTEST_SKIP() << "this system has no full-disk device";
  EXPECT_FALSE(AppendWhole("full.bin", block.data(), block.size()));
}

}  // namespace
