// Questions about one described flash chip, named by its two identifier
// bytes: sector count, sizes, banks, which sectors begin at or cover a range
// of offsets (byte offsets from the start of the flash), size and names.
// Each returns 1 or a flash description code (15 unknown chip, 18 no sector
// at that offset, 19 bad sector number, 20 not enough sectors); the
// out-parameters hold a result only on 1.
#pragma once

#include <cstdint>

#include "desc/flash_description.h"

#pragma pack(push, 1)
// The sectors covering a range, with no gap between the fields.
struct SectorList {
  uint8_t Count;
  uint32_t TotalSize;  // bytes covered by the listed sectors; written on success only
  uint8_t Sectors[kMaxFlashSectors];
};
#pragma pack(pop)

int32_t dwl10_0GetSectorSize(uint8_t manufacturerId, uint8_t deviceId, uint8_t sector, uint32_t* size);
int32_t dwl10_1GetNumberOfSector(uint8_t manufacturerId, uint8_t deviceId, uint32_t* count);
// The first sector that begins at or after `offset` (an offset inside a
// sector rounds up to the next boundary; the whole flash size gives NbSectors).
int32_t dwl10_2GetSectorNumberWithStartAddr(uint8_t manufacturerId, uint8_t deviceId, uint32_t offset,
                                            uint8_t* sector);
// The sector that begins exactly at `offset`.
int32_t dwl10_2GetSectorNumberWithStartAddr_ogm(uint8_t manufacturerId, uint8_t deviceId, uint32_t offset,
                                                uint8_t* sector);
// Whole sectors, from the first beginning at or after `offset`, whose sizes
// together reach `length`. Count and TotalSize are zeroed first.
int32_t dwl10_3GetSectorList(uint8_t manufacturerId, uint8_t deviceId, uint32_t offset, uint32_t length,
                             SectorList* list);
int32_t dwl10_4GetSectorBank(uint8_t manufacturerId, uint8_t deviceId, uint16_t sector, uint8_t* bank);
// `size` is set to 0 before the lookup, so it reads 0 on failure.
int32_t dwl10_5GetFlashSize(uint8_t manufacturerId, uint8_t deviceId, uint32_t* size);
// Copies both names, terminated, into buffers of at least kFlashNameBytes.
int32_t dwl10_6GetManufacturerAndFlashName(uint8_t manufacturerId, uint8_t deviceId, char* manufacturerName,
                                           char* deviceName);
