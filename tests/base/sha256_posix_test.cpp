// The hand-written SHA-256 agrees with the system's sha256sum on a file of
// some megabytes, the size of the kept blocks of a NOR dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/sha256.h"
#include "support/child_process.h"
#include "support/work_dir.h"

namespace {

TEST(Sha256, AgreesWithSha256sum) {
  ScopedWorkDir dir;
  std::vector<uint8_t> bytes(3 * 1024 * 1024 + 17);
  uint32_t x = 12345;
  for (uint8_t& byte : bytes) {
    x = x * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(x >> 16);
  }
  WriteFileBytes("data.bin", bytes);
  ChildStreams streams;
  streams.stdoutPath = "sum.txt";
  ChildProcess sum({"/usr/bin/sha256sum", "data.bin"}, streams);
  ASSERT_EQ(sum.WaitForExitCode(std::chrono::seconds(30)), 0);
  const std::string printed = ReadFileText("sum.txt");
  ASSERT_GE(printed.size(), 64u) << printed;
  EXPECT_EQ(Sha256Hex(Sha256Of(bytes.data(), bytes.size())), printed.substr(0, 64));
}

}  // namespace
