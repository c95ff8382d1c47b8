/*
 * Fills the global flash table from the text of flash.txt and answers lookups on it.
 * ParseFlashDescription resets the count, skips comment and empty lines, and hands the rest to
 * ParseFlashBlock, which expects NEW_FLASH, the keyword lines in fixed order, a sector section and
 * END_FLASH. A block claims its table slot before any field is read, so an entry that fails
 * part-way stays counted. Entry bytes are never cleared between loads; only the count and the base
 * address are reset.
 */
#include "desc/flash_description.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "desc/description_file.h"
#include "desc/text_scan.h"

// Zero-initialised; it holds no entries until a load.
FlashDescriptionTable vg_FlashDescritpion{};

namespace {

constexpr std::string_view kNewFlash = "NEW_FLASH";
constexpr std::string_view kManufacturerName = "MANUFACTURER_NAME : ";
constexpr std::string_view kDeviceName = "DEVICE_NAME : ";
constexpr std::string_view kPhilipsProduct = "PHILIPS_PRODUCT : ";
constexpr std::string_view kManufacturerId = "MANUFACTURER_ID : ";
constexpr std::string_view kDeviceId = "DEVICE_ID : ";
constexpr std::string_view kNbBanks = "NB_BANKS : ";
constexpr std::string_view kNbSectors = "NB_SECTORS : ";
// The keyword is spelt so in every flash.txt in the field.
constexpr std::string_view kStartSectors = "START_SECTOR_DESCRITPION";
constexpr std::string_view kEndSectors = "END_SECTOR_DESCRIPTION";
constexpr std::string_view kEndFlash = "END_FLASH";

// Numeric values and sector lines pass through a 40-byte work buffer:
// 39 characters and its terminator.
constexpr size_t kWorkBufferChars = 39;

// Reads "KEYWORD : value" into a name field, terminated.
bool TakeName(TextScan& scan, std::string_view keyword, char (&field)[kFlashNameBytes]) {
  if (!AtKeyword(scan, keyword)) return false;
  Advance(scan, keyword.size());
  std::string_view value;
  // At most 14 characters fit with the terminator; a longer value fails the whole keyword.
  if (!TakeLineValue(scan, value) || value.size() >= kFlashNameBytes) return false;
  std::memcpy(field, value.data(), value.size());
  field[value.size()] = '\0';
  return true;
}

bool TakeNumber(TextScan& scan, std::string_view keyword, int64_t& number) {
  if (!AtKeyword(scan, keyword)) return false;
  Advance(scan, keyword.size());
  std::string_view value;
  // The value is not otherwise checked here, and callers narrow it with casts that keep only its
  // low bits.
  if (!TakeLineValue(scan, value) || value.size() > kWorkBufferChars) return false;
  number = DecimalValue(value);
  return true;
}

// One line "first-last*size*bank" or "n*size*bank".
int32_t ParseSectorLine(TextScan& scan, FlashEntry& entry) {
  // The line must end in a line feed inside the data and be at most 39 bytes, a carriage return
  // counted; "0-7*8192*0" sets sectors 0 to 7 to 8192 bytes in bank 0, and "8*65536*1" sets sector
  // 8 alone.
  size_t end = scan.pos;
  while (end < scan.size && scan.data[end] != '\n') ++end;
  if (end >= scan.size) return FLASH_DESC_BAD_SECTOR_START;  // the data ends inside the line
  const std::string_view line(reinterpret_cast<const char*>(scan.data + scan.pos), end - scan.pos);
  if (line.size() > kWorkBufferChars) return FLASH_DESC_BAD_SECTOR_START;
  // The scan moves past the line before its fields are checked; any failure below ends the whole
  // parse.
  scan.pos = end;
  Advance(scan, 1);

  const std::string_view body = line.substr(0, line.find('\r'));
  // The first separator decides the form: '-' introduces the last sector of a range, '*' the size.
  const size_t firstEnd = body.find_first_of("-*");
  if (firstEnd == std::string_view::npos) return FLASH_DESC_BAD_SECTOR_START;
  const uint8_t first = static_cast<uint8_t>(DecimalValue(body.substr(0, firstEnd)));
  const bool range = body[firstEnd] == '-';
  uint8_t last = first;
  size_t sizeStart = firstEnd + 1;
  if (range) {
    const size_t lastEnd = body.find('*', sizeStart);
    if (lastEnd == std::string_view::npos) return FLASH_DESC_BAD_SECTOR_START;
    last = static_cast<uint8_t>(DecimalValue(body.substr(sizeStart, lastEnd - sizeStart)));
    sizeStart = lastEnd + 1;
  }
  const size_t sizeEnd = body.find('*', sizeStart);
  if (sizeEnd == std::string_view::npos) return FLASH_DESC_BAD_SECTOR_START;
  const int32_t size = LowBits32(DecimalValue(body.substr(sizeStart, sizeEnd - sizeStart)));
  const uint8_t bank = static_cast<uint8_t>(DecimalValue(body.substr(sizeEnd + 1)));

  // Bounds are checked against the NbSectors read earlier in the block; a single sector needs only
  // the first check, as its last equals its first.
  if (first >= entry.NbSectors) return FLASH_DESC_BAD_SECTOR_START;
  if (range && last >= entry.NbSectors) return FLASH_DESC_BAD_SECTOR_END;
  for (int s = first; s <= last; ++s) {
    entry.Sector[s].Bank = bank;
    entry.Sector[s].Size = static_cast<uint32_t>(size);
  }
  return FLASH_DESC_OK;
}

int32_t ParseFlashBlock(TextScan& scan, FlashDescriptionTable& table) {
  if (!AtKeyword(scan, kNewFlash)) return FLASH_DESC_NEW_FLASH;
  StepOverKeywordLine(scan, kNewFlash);
  // The count is checked before the slot is claimed, so at most 20 entries are ever taken.
  if (table.NbFlash >= kMaxFlashEntries) return FLASH_DESC_TOO_MANY_FLASHES;
  FlashEntry& entry = table.Flash[table.NbFlash++];

  if (!TakeName(scan, kManufacturerName, entry.ManufacturerName)) return FLASH_DESC_MANUFACTURER_NAME;
  if (!TakeName(scan, kDeviceName, entry.DeviceName)) return FLASH_DESC_DEVICE_NAME;
  // The product value is required but not stored.
  std::string_view product;
  if (!AtKeyword(scan, kPhilipsProduct)) return FLASH_DESC_PHILIPS_PRODUCT;
  Advance(scan, kPhilipsProduct.size());
  if (!TakeLineValue(scan, product)) return FLASH_DESC_PHILIPS_PRODUCT;

  int64_t number = 0;
  if (!TakeNumber(scan, kManufacturerId, number)) return FLASH_DESC_MANUFACTURER_ID;
  entry.ManufacturerId = static_cast<uint8_t>(number);
  if (!TakeNumber(scan, kDeviceId, number)) return FLASH_DESC_DEVICE_ID;
  entry.DeviceId = static_cast<uint8_t>(number);
  if (!TakeNumber(scan, kNbBanks, number)) return FLASH_DESC_NB_BANKS;
  entry.NbBanks = static_cast<uint8_t>(number);
  if (!TakeNumber(scan, kNbSectors, number)) return FLASH_DESC_NB_SECTORS;
  entry.NbSectors = static_cast<uint16_t>(number);
  // The check follows the 16-bit narrowing; on failure the entry keeps its larger NbSectors, which
  // is why readers go through UsableSectorCount.
  if (entry.NbSectors > kMaxFlashSectors) return FLASH_DESC_TOO_MANY_SECTORS;

  if (!AtKeyword(scan, kStartSectors)) return FLASH_DESC_START_SECTORS;
  StepOverKeywordLine(scan, kStartSectors);
  // Each pass either consumes one sector line or returns.
  while (!AtKeyword(scan, kEndSectors)) {
    // The block ends before its END_SECTOR_DESCRIPTION and END_FLASH.
    if (scan.pos >= scan.size) return FLASH_DESC_END_FLASH;
    const int32_t status = ParseSectorLine(scan, entry);
    if (status != FLASH_DESC_OK) return status;
  }
  SkipThroughLf(scan);

  if (!AtKeyword(scan, kEndFlash)) return FLASH_DESC_END_FLASH;
  StepOverKeywordLine(scan, kEndFlash);
  // Slots no sector line named add whatever they already held; the sum is 32-bit.
  uint32_t total = 0;
  for (int s = 0; s < entry.NbSectors; ++s) total += entry.Sector[s].Size;
  entry.FlashSize = total;
  return FLASH_DESC_OK;
}

}  // namespace

int32_t ParseFlashDescription(const uint8_t* data, size_t size) {
  FlashDescriptionTable& table = vg_FlashDescritpion;
  table.NbFlash = 0;
  table.FlashBaseAddress = kFlashBaseAddress;
  TextScan scan{data, size, 0};
  // Empty data gives success with no entries.
  while (scan.pos < scan.size) {
    if (SkipCommentOrEmptyLine(scan)) continue;
    const int32_t status = ParseFlashBlock(scan, table);
    if (status != FLASH_DESC_OK) return status;
  }
  return FLASH_DESC_OK;
}

int32_t dwl10_100InitFlashDescription() {
  // Reset before reading, so a missing file leaves an empty table and code 2.
  vg_FlashDescritpion.NbFlash = 0;
  vg_FlashDescritpion.FlashBaseAddress = kFlashBaseAddress;
  std::vector<uint8_t> bytes;
  if (!ReadDescriptionFile(kFlashDescriptionFileName, bytes)) return FLASH_DESC_FILE_NOT_FOUND;
  return ParseFlashDescription(bytes.data(), bytes.size());
}

int32_t dwl10_500GetFlashIndex(uint8_t manufacturerId, uint8_t deviceId, uint8_t* index) {
  const FlashDescriptionTable& table = vg_FlashDescritpion;
  // Clamped so a count set beyond the array by other means cannot overrun it; the first match
  // wins, so a later entry with the same identifiers is never found.
  const int count = std::min<int>(table.NbFlash, kMaxFlashEntries);
  for (int i = 0; i < count; ++i) {
    if (table.Flash[i].ManufacturerId == manufacturerId && table.Flash[i].DeviceId == deviceId) {
      if (index != nullptr) *index = static_cast<uint8_t>(i);
      return FLASH_DESC_OK;
    }
  }
  return FLASH_DESC_UNKNOWN_ID;
}

int UsableSectorCount(const FlashEntry& entry) {
  return std::min<int>(entry.NbSectors, kMaxFlashSectors);
}
