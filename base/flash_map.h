// The handset's NOR flash map: 16 MiB at 0x02000000 in 270 sectors, each
// 8 MiB half being 127 sectors of 64 KiB followed by 8 of 8 KiB.
#pragma once

#include <cstdint>

inline constexpr uint32_t kFlashBase = 0x02000000;
inline constexpr uint32_t kFlashBytes = 0x01000000;
inline constexpr int32_t kSectorCount = 270;
inline constexpr int32_t kLastSector = kSectorCount - 1;
// "Whole flash" erases up to here: the last two small sectors are kept.
inline constexpr int32_t kWholeFlashLastSector = 267;
inline constexpr uint32_t kLargeSectorBytes = 65536;
inline constexpr uint32_t kSmallSectorBytes = 8192;
// The unit of every read and every file write of the NOR dump.
inline constexpr uint32_t kBlockBytes = 8192;

// Offset of sector `sector` (0..269) from the start of the flash.
constexpr uint32_t SectorOffset(int32_t sector) {
  if (sector < 127) return static_cast<uint32_t>(sector) * kLargeSectorBytes;
  if (sector < 135) return 0x7F0000u + static_cast<uint32_t>(sector - 127) * kSmallSectorBytes;
  if (sector < 262) return 0x800000u + static_cast<uint32_t>(sector - 135) * kLargeSectorBytes;
  return 0xFF0000u + static_cast<uint32_t>(sector - 262) * kSmallSectorBytes;
}

constexpr uint32_t SectorBytes(int32_t sector) {
  return (sector < 127 || (sector >= 135 && sector < 262)) ? kLargeSectorBytes : kSmallSectorBytes;
}

constexpr bool IsValidSector(int32_t sector) { return sector >= 0 && sector <= kLastSector; }

static_assert(SectorOffset(kLastSector) + SectorBytes(kLastSector) == kFlashBytes);
static_assert(SectorOffset(135) == SectorOffset(134) + kSmallSectorBytes);
