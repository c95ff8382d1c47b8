// Feeds arbitrary bytes to the flash description parser, then asks every
// geometry query about every chip it loaded. Any out-of-bounds access, leak
// or undefined behaviour stops the run; so does a broken table invariant.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "desc/flash_description.h"
#include "desc/sector_queries.h"

namespace {

// Traps at once on a broken invariant, so the fuzzer reports it as a crash.
void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// Reads up to four input bytes from at as a little-endian word, with bytes past the end counting
// as zero. For example, Word(data, 3, 2) is just data[2].
uint32_t Word(const uint8_t* data, size_t size, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4 && at + i < size; ++i) value |= static_cast<uint32_t>(data[at + i]) << (8 * i);
  return value;
}

// Asks each geometry query about one loaded chip by its two ids and checks that the answers agree
// with one another.
void AskQueries(const FlashEntry& entry, const uint8_t* data, size_t size) {
  const uint8_t mid = entry.ManufacturerId;
  const uint8_t did = entry.DeviceId;
  uint32_t count = 0;
  Require(dwl10_1GetNumberOfSector(mid, did, &count) == FLASH_DESC_OK);
  // Tries every sector number from 0 to 255. The size and bank queries must agree on which numbers
  // exist, and may report only success or a bad sector number.
  for (int s = 0; s <= 0xFF; ++s) {
    uint32_t sectorSize = 0;
    uint8_t bank = 0;
    const int32_t sizeStatus = dwl10_0GetSectorSize(mid, did, static_cast<uint8_t>(s), &sectorSize);
    const int32_t bankStatus = dwl10_4GetSectorBank(mid, did, static_cast<uint16_t>(s), &bank);
    Require(sizeStatus == bankStatus);
    Require(sizeStatus == FLASH_DESC_OK || sizeStatus == FLASH_DESC_BAD_SECTOR_NUMBER);
  }
  uint32_t flashSize = 0;
  Require(dwl10_5GetFlashSize(mid, did, &flashSize) == FLASH_DESC_OK);
  // Fixed edge offsets plus two words taken from the input. If flashSize is 0xFFFFFFFF, flashSize
  // + 1 wraps to 0 in unsigned arithmetic.
  const uint32_t offsets[] = {0, 1, flashSize, flashSize + 1, Word(data, size, 0), Word(data, size, size / 2)};
  for (uint32_t offset : offsets) {
    uint8_t sector = 0;
    const int32_t status = dwl10_2GetSectorNumberWithStartAddr(mid, did, offset, &sector);
    Require(status == FLASH_DESC_OK || status == FLASH_DESC_NO_SECTOR_AT_ADDRESS);
    Require(status != FLASH_DESC_OK || sector <= kMaxFlashSectors);
    (void)dwl10_2GetSectorNumberWithStartAddr_ogm(mid, did, offset, &sector);
    SectorList list;
    // The list length comes from another input word, read at size / 3.
    const int32_t listStatus = dwl10_3GetSectorList(mid, did, offset, Word(data, size, size / 3), &list);
    Require(list.Count <= kMaxFlashSectors);
    // A list query that fails must report a total of zero.
    Require(listStatus == FLASH_DESC_OK || list.TotalSize == 0);
  }
  char manufacturer[kFlashNameBytes];
  char device[kFlashNameBytes];
  Require(dwl10_6GetManufacturerAndFlashName(mid, did, manufacturer, device) == FLASH_DESC_OK);
  Require(strnlen(manufacturer, kFlashNameBytes) < kFlashNameBytes);
  Require(strnlen(device, kFlashNameBytes) < kFlashNameBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each input starts from a fresh table so that a crash reproduces alone.
  vg_FlashDescritpion = FlashDescriptionTable{};
  const int32_t status = ParseFlashDescription(data, size);
  // The status is either OK or a code from FLASH_DESC_NEW_FLASH through
  // FLASH_DESC_TOO_MANY_SECTORS, but never FLASH_DESC_UNKNOWN_ID.
  Require(status == FLASH_DESC_OK || (status >= FLASH_DESC_NEW_FLASH && status <= FLASH_DESC_TOO_MANY_SECTORS &&
                                      status != FLASH_DESC_UNKNOWN_ID));
  const FlashDescriptionTable& table = vg_FlashDescritpion;
  Require(table.NbFlash <= kMaxFlashEntries);
  Require(table.FlashBaseAddress == kFlashBaseAddress);
  // Each loaded entry must hold terminated names before its queries are asked.
  for (int i = 0; i < table.NbFlash; ++i) {
    const FlashEntry& entry = table.Flash[i];
    Require(strnlen(entry.ManufacturerName, kFlashNameBytes) < kFlashNameBytes);
    Require(strnlen(entry.DeviceName, kFlashNameBytes) < kFlashNameBytes);
    AskQueries(entry, data, size);
  }
  return 0;
}
