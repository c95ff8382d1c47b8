/*
 * Answers per-chip questions about the loaded flash table: sector sizes and banks, counts, total
 * size, names, and which sectors cover a byte range from an offset. Every query first finds the
 * first entry matching both identifier bytes and returns 15 when none does; the size and list
 * queries clear their outputs before that. The start-address and list queries share one
 * cumulative-size scan.
 */
#include "desc/sector_queries.h"

#include <cstring>

namespace {

const FlashEntry* FindEntry(uint8_t manufacturerId, uint8_t deviceId) {
  uint8_t index = 0;
  if (dwl10_500GetFlashIndex(manufacturerId, deviceId, &index) != FLASH_DESC_OK) return nullptr;
  return &vg_FlashDescritpion.Flash[index];
}

// The scan shared by both offset queries: the number of the sector that
// begins where the running sum of sizes first reaches `offset`, and whether
// it begins exactly there. Sums are kept in 64 bits so that sizes never wrap
// into a false match.
bool SectorStartingFrom(const FlashEntry& entry, uint32_t offset, uint8_t& sector, bool& exact) {
  if (offset == 0) {
    sector = 0;
    exact = true;
    return true;
  }
  uint64_t sum = 0;
  const int count = UsableSectorCount(entry);
  // With sizes 8192, 8192, 65536, offset 16384 gives sector 2 exactly, and offset 10000 gives
  // sector 2 inexactly, the one after the sector holding it. An offset beyond the end gives false;
  // one equal to the end gives a number past the last slot.
  for (int i = 0; i < count; ++i) {
    sum += entry.Sector[i].Size;
    if (sum >= offset) {
      sector = static_cast<uint8_t>(i + 1);
      exact = sum == offset;
      return true;
    }
  }
  return false;
}

// Entry names may fill their field when the table was written by other means.
void CopyName(char* destination, const char (&name)[kFlashNameBytes]) {
  // The destination must hold at least 15 bytes; at most 14 characters are copied.
  const size_t length = strnlen(name, kFlashNameBytes - 1);
  std::memcpy(destination, name, length);
  destination[length] = '\0';
}

}  // namespace

int32_t dwl10_0GetSectorSize(uint8_t manufacturerId, uint8_t deviceId, uint8_t sector, uint32_t* size) {
  const FlashEntry* entry = FindEntry(manufacturerId, deviceId);
  if (entry == nullptr) return FLASH_DESC_UNKNOWN_ID;
  if (sector >= UsableSectorCount(*entry)) return FLASH_DESC_BAD_SECTOR_NUMBER;
  *size = entry->Sector[sector].Size;
  return FLASH_DESC_OK;
}

int32_t dwl10_1GetNumberOfSector(uint8_t manufacturerId, uint8_t deviceId, uint32_t* count) {
  const FlashEntry* entry = FindEntry(manufacturerId, deviceId);
  if (entry == nullptr) return FLASH_DESC_UNKNOWN_ID;
  *count = entry->NbSectors;
  return FLASH_DESC_OK;
}

int32_t dwl10_2GetSectorNumberWithStartAddr(uint8_t manufacturerId, uint8_t deviceId, uint32_t offset,
                                            uint8_t* sector) {
  const FlashEntry* entry = FindEntry(manufacturerId, deviceId);
  if (entry == nullptr) return FLASH_DESC_UNKNOWN_ID;
  uint8_t found = 0;
  bool exact = false;
  // An offset inside a sector is accepted and yields the next sector's number.
  if (!SectorStartingFrom(*entry, offset, found, exact)) return FLASH_DESC_NO_SECTOR_AT_ADDRESS;
  *sector = found;
  return FLASH_DESC_OK;
}

int32_t dwl10_2GetSectorNumberWithStartAddr_ogm(uint8_t manufacturerId, uint8_t deviceId, uint32_t offset,
                                                uint8_t* sector) {
  const FlashEntry* entry = FindEntry(manufacturerId, deviceId);
  if (entry == nullptr) return FLASH_DESC_UNKNOWN_ID;
  uint8_t found = 0;
  bool exact = false;
  // This variant accepts only an offset on a sector boundary.
  if (!SectorStartingFrom(*entry, offset, found, exact) || !exact) return FLASH_DESC_NO_SECTOR_AT_ADDRESS;
  *sector = found;
  return FLASH_DESC_OK;
}

int32_t dwl10_3GetSectorList(uint8_t manufacturerId, uint8_t deviceId, uint32_t offset, uint32_t length,
                             SectorList* list) {
  // An unknown chip or unmatched offset leaves an empty list; running out of sectors keeps those
  // gathered, with TotalSize 0.
  list->Count = 0;
  list->TotalSize = 0;
  const FlashEntry* entry = FindEntry(manufacturerId, deviceId);
  if (entry == nullptr) return FLASH_DESC_UNKNOWN_ID;
  uint8_t sector = 0;
  bool exact = false;
  if (!SectorStartingFrom(*entry, offset, sector, exact)) return FLASH_DESC_NO_SECTOR_AT_ADDRESS;
  const int count = UsableSectorCount(*entry);
  uint64_t covered = 0;
  // Whole sectors are taken until they cover length: from offset 8192 with sizes 8192, 8192,
  // 65536, length 20000 gives sectors 1 and 2 and TotalSize 73728; length 0 gives an empty list.
  while (covered < length) {
    if (sector >= count) return FLASH_DESC_NOT_ENOUGH_SECTORS;
    covered += entry->Sector[sector].Size;
    list->Sectors[list->Count++] = sector++;
  }
  list->TotalSize = static_cast<uint32_t>(covered);
  return FLASH_DESC_OK;
}

int32_t dwl10_4GetSectorBank(uint8_t manufacturerId, uint8_t deviceId, uint16_t sector, uint8_t* bank) {
  const FlashEntry* entry = FindEntry(manufacturerId, deviceId);
  if (entry == nullptr) return FLASH_DESC_UNKNOWN_ID;
  if (sector >= UsableSectorCount(*entry)) return FLASH_DESC_BAD_SECTOR_NUMBER;
  *bank = entry->Sector[sector].Bank;
  return FLASH_DESC_OK;
}

int32_t dwl10_5GetFlashSize(uint8_t manufacturerId, uint8_t deviceId, uint32_t* size) {
  *size = 0;
  const FlashEntry* entry = FindEntry(manufacturerId, deviceId);
  if (entry == nullptr) return FLASH_DESC_UNKNOWN_ID;
  // Recomputed from the usable slots, in 32 bits, rather than read from FlashSize.
  uint32_t total = 0;
  const int count = UsableSectorCount(*entry);
  for (int i = 0; i < count; ++i) total += entry->Sector[i].Size;
  *size = total;
  return FLASH_DESC_OK;
}

int32_t dwl10_6GetManufacturerAndFlashName(uint8_t manufacturerId, uint8_t deviceId, char* manufacturerName,
                                           char* deviceName) {
  const FlashEntry* entry = FindEntry(manufacturerId, deviceId);
  if (entry == nullptr) return FLASH_DESC_UNKNOWN_ID;
  CopyName(manufacturerName, entry->ManufacturerName);
  CopyName(deviceName, entry->DeviceName);
  return FLASH_DESC_OK;
}
