// A symbolic link left at a record's temporary name is never followed: the
// file it leads to keeps its content.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/durable_file.h"
#include "support/work_dir.h"

namespace {

TEST(ReplaceFileDurably, ALinkAtTheTemporaryNameIsNotFollowed) {
  ScopedWorkDir dir;
  WriteFileText("victim.txt", "precious\n");
  std::filesystem::create_symlink("victim.txt", "dump.txt.resume.new");
  ASSERT_TRUE(ReplaceFileDurably("dump.txt.resume", "start_sector=0\n"));
  EXPECT_EQ(ReadFileText("victim.txt"), "precious\n");
  EXPECT_EQ(ReadFileText("dump.txt.resume"), "start_sector=0\n");
  EXPECT_FALSE(std::filesystem::is_symlink("dump.txt.resume"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("dump.txt.resume.new")));
}

}  // namespace
