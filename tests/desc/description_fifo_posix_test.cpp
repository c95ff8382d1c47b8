// A description or bootstrap file that is a FIFO: opening it for reading
// would wait for a writer for ever, so each loader takes it for a missing
// file at once. POSIX only: the test makes FIFOs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "desc/flash_description.h"
#include "desc/tfs_description.h"
#include "support/work_dir.h"

namespace {

TEST(DescriptionFifo, IsAMissingFileForBothLoaders) {
  ScopedWorkDir dir;
  ASSERT_EQ(::mkfifo("flash.txt", 0600), 0);
  ASSERT_EQ(::mkfifo("tfs.cfg", 0600), 0);
  EXPECT_EQ(dwl10_100InitFlashDescription(), FLASH_DESC_FILE_NOT_FOUND);
  EXPECT_EQ(dwl10_200InitTFSDescription(), TFS_DESC_FILE_NOT_FOUND);
}

}  // namespace
