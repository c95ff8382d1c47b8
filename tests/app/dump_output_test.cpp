// How the NOR dump's output file is kept: by its name when it lies in the
// work folder, so that it follows the folder, else by its full path.
#include "app/dump_output.h"

#include <gtest/gtest.h>

namespace {

TEST(DumpOutputName, ANameInTheWorkFolderElseTheFullPath) {
  EXPECT_EQ(DumpOutputName("/w/bench/nor.bin", "/w/bench"), "nor.bin");
  EXPECT_EQ(DumpOutputName("/w/bench/./nor.bin", "/w/bench/"), "nor.bin");
  EXPECT_EQ(DumpOutputName("/w/bench/out/nor.bin", "/w/bench"), "/w/bench/out/nor.bin");
  EXPECT_EQ(DumpOutputName("/elsewhere/nor.bin", "/w/bench"), "/elsewhere/nor.bin");
}

}  // namespace
