// The flash chips the tool knows, read from "flash.txt": names, identifier
// bytes and the size and bank of every sector of each chip.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr const char* kFlashDescriptionFileName = "flash.txt";
inline constexpr int kMaxFlashEntries = 20;
inline constexpr int kMaxFlashSectors = 100;
inline constexpr int kFlashNameBytes = 15;  // 14 characters and the terminator
inline constexpr uint32_t kFlashBaseAddress = 0x02000000;

// Status codes of the flash description family (1 is success).
inline constexpr int32_t FLASH_DESC_OK = 1;
inline constexpr int32_t FLASH_DESC_FILE_NOT_FOUND = 2;
inline constexpr int32_t FLASH_DESC_NEW_FLASH = 3;
inline constexpr int32_t FLASH_DESC_MANUFACTURER_NAME = 4;
inline constexpr int32_t FLASH_DESC_DEVICE_NAME = 5;
inline constexpr int32_t FLASH_DESC_PHILIPS_PRODUCT = 6;
inline constexpr int32_t FLASH_DESC_MANUFACTURER_ID = 7;
inline constexpr int32_t FLASH_DESC_DEVICE_ID = 8;
inline constexpr int32_t FLASH_DESC_NB_BANKS = 9;
inline constexpr int32_t FLASH_DESC_NB_SECTORS = 10;
inline constexpr int32_t FLASH_DESC_START_SECTORS = 11;
inline constexpr int32_t FLASH_DESC_END_FLASH = 12;
inline constexpr int32_t FLASH_DESC_BAD_SECTOR_START = 13;
inline constexpr int32_t FLASH_DESC_BAD_SECTOR_END = 14;
inline constexpr int32_t FLASH_DESC_UNKNOWN_ID = 15;
inline constexpr int32_t FLASH_DESC_TOO_MANY_FLASHES = 16;
inline constexpr int32_t FLASH_DESC_TOO_MANY_SECTORS = 17;
inline constexpr int32_t FLASH_DESC_NO_SECTOR_AT_ADDRESS = 18;
inline constexpr int32_t FLASH_DESC_BAD_SECTOR_NUMBER = 19;
inline constexpr int32_t FLASH_DESC_NOT_ENOUGH_SECTORS = 20;

struct SectorEntry {
  uint8_t Bank;
  uint32_t Size;  // bytes
};

struct FlashEntry {
  char ManufacturerName[kFlashNameBytes];
  char DeviceName[kFlashNameBytes];
  uint8_t ManufacturerId;
  uint8_t DeviceId;
  uint8_t NbBanks;
  uint16_t NbSectors;
  uint32_t FlashSize;  // sum of the sizes of sectors 0 to NbSectors-1
  SectorEntry Sector[kMaxFlashSectors];
};

struct FlashDescriptionTable {
  uint8_t NbFlash;
  uint32_t FlashBaseAddress;
  FlashEntry Flash[kMaxFlashEntries];
};

// Loaded once at start-up. A failed load keeps the entries read before the
// failure, the one being read included; slots no sector line names keep what
// they held.
extern FlashDescriptionTable vg_FlashDescritpion;

// Loads "flash.txt" from the current directory. Returns 1 or a code 2 to 17.
int32_t dwl10_100InitFlashDescription();

// Parses the bytes of a flash description into vg_FlashDescritpion, as the
// file loader does once it has read the file. Returns 1 or a code 3 to 17.
int32_t ParseFlashDescription(const uint8_t* data, size_t size);

// Finds the first entry with both identifiers: 1 and its index, or 15 with
// `index` unchanged.
int32_t dwl10_500GetFlashIndex(uint8_t manufacturerId, uint8_t deviceId, uint8_t* index);

// The number of sector slots of an entry that may be read: NbSectors, never
// more than the slots there are (an entry refused with code 17 keeps its
// larger count).
int UsableSectorCount(const FlashEntry& entry);
