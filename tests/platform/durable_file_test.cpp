// Small records replaced whole: the new text under the old name, nothing
// left beside it, and a leftover temporary file removed rather than written
// through.
#include "platform/durable_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/work_dir.h"

namespace {

TEST(ReplaceFileDurably, PutsTheWholeTextInPlace) {
  ScopedWorkDir dir;
  ASSERT_TRUE(ReplaceFileDurably("record", "first\n"));
  EXPECT_EQ(ReadFileText("record"), "first\n");
  ASSERT_TRUE(ReplaceFileDurably("record", "second, longer\n"));
  EXPECT_EQ(ReadFileText("record"), "second, longer\n");
  EXPECT_FALSE(std::filesystem::exists("record.new"));
}

TEST(ReplaceFileDurably, ALeftoverTemporaryFileIsRemovedFirst) {
  ScopedWorkDir dir;
  WriteFileText("record.new", "left by a killed run, much longer than the record\n");
  ASSERT_TRUE(ReplaceFileDurably("record", "fresh\n"));
  EXPECT_EQ(ReadFileText("record"), "fresh\n");
  EXPECT_FALSE(std::filesystem::exists("record.new"));
}

TEST(ReplaceFileDurably, FailsWithTheOldFileKept) {
  ScopedWorkDir dir;
  WriteFileText("record", "old\n");
  // A folder at the temporary name cannot be removed as a file.
  ASSERT_TRUE(std::filesystem::create_directory("record.new"));
  EXPECT_FALSE(ReplaceFileDurably("record", "new\n"));
  EXPECT_EQ(ReadFileText("record"), "old\n");
  EXPECT_FALSE(ReplaceFileDurably("no-such-folder/record", "new\n"));
}

TEST(RemoveFileDurably, TrueOnceNothingIsLeft) {
  ScopedWorkDir dir;
  WriteFileText("record", "x");
  EXPECT_TRUE(RemoveFileDurably("record"));
  EXPECT_FALSE(std::filesystem::exists("record"));
  EXPECT_TRUE(RemoveFileDurably("record"));
}

}  // namespace
