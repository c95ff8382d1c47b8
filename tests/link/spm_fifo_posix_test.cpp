// A "dwl87.spm" that is a FIFO nobody writes into: opening it for reading
// would never return, so the loader takes it for a missing file at once.
// POSIX only: the test makes a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "link/spm_file.h"
#include "support/work_dir.h"

namespace {

TEST(LoadSpmFile, AFifoIsNotFound) {
  ScopedWorkDir dir;
  ASSERT_EQ(::mkfifo(kSpmFileName, 0600), 0);
  std::vector<uint8_t> buffer(kSpmBufferBytes);
  uint32_t length = 7;
  EXPECT_EQ(dwl12_4LoadSpmFile(length, buffer.data(), 2), LIBPC_SPM_NOT_FOUND);
  EXPECT_EQ(length, 7u);
}

}  // namespace
