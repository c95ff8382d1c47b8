// The bootstrap image "dwl87.spm" and the PC-side file and byte helpers.
#include "link/spm_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/work_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fill value of the guard band. A changed byte shows the loader wrote past kSpmBufferBytes.
constexpr uint8_t kCanary = 0xC5;
// Length of the guard band after kSpmBufferBytes.
constexpr size_t kGuardBytes = 64;

// 7 is odd, so any 256 consecutive bytes are all distinct and a shifted or truncated copy cannot
// match.
Bytes Pattern(size_t size) {
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(i * 7 + 3);
  return out;
}

// The image buffer with a guard band behind it that must stay untouched.
struct GuardedBuffer {
  // Filled with canaries throughout, so even bytes the loader is not meant to touch are known.
  Bytes bytes = Bytes(kSpmBufferBytes + kGuardBytes, kCanary);
  uint8_t* data() { return bytes.data(); }
  bool guardIntact() const {
    for (size_t i = kSpmBufferBytes; i < bytes.size(); ++i) {
      if (bytes[i] != kCanary) return false;
    }
    return true;
  }
};

TEST(LoadSpmFile, LoadsWithinTheSizeLimit) {
  struct Case {
    size_t size;
    int32_t wantStatus;
  };
  // 65535 is the largest image accepted; from 65536 up the load is refused.
  const Case cases[] = {
      {0, 1},
      {10, 1},
      {8192, 1},
      {65535, 1},
      {65536, LIBPC_SPM_TOO_LONG},
      {65537, LIBPC_SPM_TOO_LONG},
      {200000, LIBPC_SPM_TOO_LONG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ScopedWorkDir dir;
    const Bytes image = Pattern(c.size);
    WriteFileBytes(kSpmFileName, image);
    GuardedBuffer buffer;
    uint32_t length = 0;
    // Project type 2 is one of the two types that load a bootstrap. The guard must stay intact
    // whatever the size.
    EXPECT_EQ(dwl12_4LoadSpmFile(length, buffer.data(), 2), c.wantStatus);
    EXPECT_TRUE(buffer.guardIntact());
    if (c.wantStatus == 1) {
      EXPECT_EQ(length, c.size);
      EXPECT_EQ(Bytes(buffer.bytes.begin(), buffer.bytes.begin() + static_cast<long>(c.size)),
                image);
    }
  }
}

TEST(LoadSpmFile, OnlyThePcf5087ProjectsHaveABootstrap) {
  ScopedWorkDir dir;
  WriteFileBytes(kSpmFileName, Pattern(10));
  // Types 1 and 2 load the file. Types 0, 3 and -1 report LIBPC_SPM_NOT_FOUND although it exists.
  for (const int32_t type : {1, 2}) {
    GuardedBuffer buffer;
    uint32_t length = 0;
    EXPECT_EQ(dwl12_4LoadSpmFile(length, buffer.data(), type), 1) << type;
    EXPECT_EQ(length, 10u);
  }
  for (const int32_t type : {0, 3, -1}) {
    GuardedBuffer buffer;
    uint32_t length = 0;
    EXPECT_EQ(dwl12_4LoadSpmFile(length, buffer.data(), type), LIBPC_SPM_NOT_FOUND) << type;
  }
}

TEST(LoadSpmFile, AMissingOrUnreadableFileIsNotFound) {
  ScopedWorkDir dir;
  GuardedBuffer buffer;
  uint32_t length = 0;
  // No file at all.
  EXPECT_EQ(dwl12_4LoadSpmFile(length, buffer.data(), 2), LIBPC_SPM_NOT_FOUND);
  // A folder of that name opens but cannot be read: never an empty image.
  ASSERT_TRUE(std::filesystem::create_directory(kSpmFileName));
  EXPECT_EQ(dwl12_4LoadSpmFile(length, buffer.data(), 2), LIBPC_SPM_NOT_FOUND);
}

TEST(CalculateLengthOfFile, SizeOfAPresentFileOrCodeTwo) {
  ScopedWorkDir dir;
  WriteFileBytes("flash.txt", Pattern(1234));
  int32_t size = -1;
  EXPECT_EQ(dwl12_2CalculateLengthOfFile("flash.txt", &size), 1);
  EXPECT_EQ(size, 1234);
  EXPECT_EQ(dwl12_2CalculateLengthOfFile("tfs.cfg", &size), LIBPC_FILE_INFO_FAILED);
  // A size beyond the 32-bit count is refused rather than wrapped (sparse file).
  WriteFileBytes("huge.bin", {});
  // 0x10000000A is 10 more than 2^32, so a 32-bit count would wrap to 10.
  std::filesystem::resize_file("huge.bin", 0x10000000AULL);
  size = -1;
  // A refusal leaves the output as it was.
  EXPECT_EQ(dwl12_2CalculateLengthOfFile("huge.bin", &size), LIBPC_FILE_INFO_FAILED);
  EXPECT_EQ(size, -1);
}

TEST(ConversionLittleBig, ReversesTheLowBytes) {
  struct Case {
    uint32_t value;
    int32_t size;
    int32_t wantStatus;
    uint32_t want;
  };
  // The size picks how many low bytes are reversed; higher bytes are dropped. A bad size fails
  // with LIBPC_BAD_BYTE_COUNT and still sets the result to 0.
  const Case cases[] = {
      {0xAABBCC12, 1, 1, 0x12},        // only the low byte counts
      {0x00003412, 2, 1, 0x1234},      // bytes 12 34 become 34 12
      {0xFF563412, 3, 1, 0x123456},    // the middle byte stays
      {0x78563412, 4, 1, 0x12345678},
      {0x12345678, 0, LIBPC_BAD_BYTE_COUNT, 0},
      {0x12345678, 5, LIBPC_BAD_BYTE_COUNT, 0},
      {0x12345678, -1, LIBPC_BAD_BYTE_COUNT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Sentinel, so the zero result on bad sizes is proven written.
    uint32_t result = 0xDEADBEEF;
    EXPECT_EQ(dwl12_5ConversionLittleBig(c.value, &result, c.size), c.wantStatus);
    EXPECT_EQ(result, c.want);
  }
}

TEST(InitializeDefaultPath, CopiesTheFolderPartOnly) {
  struct Case {
    const char* path;
    std::string want;
  };
  // The folder part is everything before the last backslash. A leading backslash gives an empty
  // folder, and a trailing one gives the name without it.
  const Case cases[] = {
      {"C:\\Tavrel\\dumps\\dump.txt", "C:\\Tavrel\\dumps"},
      {"dwl87.spm", ""},
      {"\\dump.txt", ""},
      {"dumps\\", "dumps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Zeroed, so the loop below can find any byte written past the folder.
    char destination[64] = {};
    EXPECT_EQ(dwl12_6InitializeDefaultPath(destination, c.path), 1);
    EXPECT_EQ(std::string(destination), c.want);
    // Nothing past the folder part is written.
    for (size_t i = c.want.size(); i < sizeof destination; ++i) ASSERT_EQ(destination[i], 0);
  }
}

}  // namespace
