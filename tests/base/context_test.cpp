// The download context's start-up values and the result record.
#include "base/context.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The program starts with these settings; the operator changes them later.
TEST(DownloadContext, StartsWithTheDefaults) {
  // A reference, not a copy: the checks read the global itself, so they hold only while nothing
  // earlier in the process has written to it.
  const DownloadContext& c = sg_DownloadContext;
  // Each row pairs a field's current value with the value expected and carries the field's name,
  // so a failing row says which field it is.
  struct Field {
    const char* name;
    int32_t value;
    int32_t want;
  };
  // Both end sectors start at 269, the top of the 0..269 range that the command line enforces for
  // --start and --end.
  const Field fields[] = {
      {"v_DumpStartSector", c.v_DumpStartSector, 0},
      {"v_DumpEndSector", c.v_DumpEndSector, 269},
      {"v_EraseStartSector", c.v_EraseStartSector, 0},
      {"v_EraseEndSector", c.v_EraseEndSector, 269},
      {"v_EraseMode", c.v_EraseMode, 0},
      {"v_ComPort", c.v_ComPort, 4},
      {"v_PMUFlag", c.v_PMUFlag, 0},
      {"v_SpeedIndex", c.v_SpeedIndex, 2},
      {"v_SkipDownload", c.v_SkipDownload, 0},
      {"v_ProjectType", c.v_ProjectType, 2},
      {"v_BootAck", c.v_BootAck, 0},
      {"v_FlashManufacturerId", c.v_FlashManufacturerId, 0},
      {"v_FlashDeviceId", c.v_FlashDeviceId, 0},
      {"v_OperationKind", c.v_OperationKind, 0},
      {"v_NandFileIndex", c.v_NandFileIndex, 0},
      {"v_NandPathLength", c.v_NandPathLength, 0},
  };
  // The name is printed only on failure and tells which of the sixteen rows differs.
  for (const Field& f : fields) EXPECT_EQ(f.value, f.want) << f.name;
  // Every byte of the chip-select array must start at zero, whatever the array's length.
  for (const uint8_t cs : c.a_ChipSelectConfig) EXPECT_EQ(cs, 0);
  // The path buffer is 43 bytes: room for a 42-character path plus its terminator, which is the
  // limit the command line gives for longer NAND paths.
  EXPECT_EQ(sizeof c.v_NandPath, 43u);
  // A length of zero means the first byte is the terminator, so the path starts empty.
  EXPECT_EQ(std::strlen(c.v_NandPath), 0u);
}

// Sequences receive a copy: nothing a callee writes flows back.
TEST(DownloadContext, ACopyIsIndependentOfTheGlobal) {
  // Copy-initialisation duplicates the whole struct, the char array included, so the writes below
  // must not appear in the global.
  DownloadContext copy = sg_DownloadContext;
  copy.v_ComPort = 12;
  // v_NandPath is an array member and not a pointer, so strcpy fills the copy's own bytes and the
  // global's path stays "".
  std::strcpy(copy.v_NandPath, "/ffs/a");
  EXPECT_EQ(sg_DownloadContext.v_ComPort, 4);
  EXPECT_STREQ(sg_DownloadContext.v_NandPath, "");
}

// Results compare both kind and code, and a default-built result equals {RESULT_OK, 0}.
TEST(DownloadResult, SuccessIsZeroZeroAndKindsKeepTheirNumbers) {
  EXPECT_EQ(DownloadResult{}, (DownloadResult{RESULT_OK, 0}));
  // Same kind with a different code is unequal.
  EXPECT_FALSE((DownloadResult{RESULT_LIB_PC_ERROR, 3} == DownloadResult{RESULT_LIB_PC_ERROR, 4}));
  // Same code with a different kind is unequal.
  EXPECT_FALSE((DownloadResult{RESULT_LIB_PC_ERROR, 3} == DownloadResult{RESULT_BOOT_ERROR, 3}));
  // The numbers are what the result display and the operator's messages know.
  const int32_t kinds[] = {RESULT_OK,           RESULT_DOWNLOAD_ERROR,    RESULT_FLASH_FILE_ERROR,
                           RESULT_CONFIG_FILE_ERROR, RESULT_LIB_PC_ERROR, RESULT_BOOT_ERROR,
                           RESULT_COMMAND_ERROR, RESULT_SECTOR_START_NACK, RESULT_SECTOR_ERROR,
                           RESULT_SECTOR_ACK_ERROR, RESULT_BAD_CHECKSUM,  RESULT_DOWNLOAD_TIMEOUT};
  // The expected numbers skip 4 and 7, so each kind keeps a fixed value rather than its position
  // in the list.
  const int32_t want[] = {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13};
  // The index is printed on failure to point at the kind whose number moved.
  for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(kinds[i], want[i]) << i;
}

}  // namespace
