// Small flash.txt fixtures built line by line, joined with CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desc/flash_description.h"

using Lines = std::vector<std::string>;

// Joins lines, each ended with CR LF.
inline std::string Crlf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// One block: Intel 28F800B3B-like chip, ids 137/147, the given sector count
// and sector lines.
inline Lines FlashBlock(const std::string& sectors = "8", const Lines& sectorLines = {"0-7*65536*0"},
                        const std::string& manufacturerId = "137", const std::string& deviceId = "147") {
  Lines lines = {"NEW_FLASH",
                 "MANUFACTURER_NAME : INTEL",
                 "DEVICE_NAME : 28F800B3B",
                 "PHILIPS_PRODUCT : PCF5087",
                 "MANUFACTURER_ID : " + manufacturerId,
                 "DEVICE_ID : " + deviceId,
                 "NB_BANKS : 1",
                 "NB_SECTORS : " + sectors,
                 "START_SECTOR_DESCRITPION"};
  lines.insert(lines.end(), sectorLines.begin(), sectorLines.end());
  lines.push_back("END_SECTOR_DESCRIPTION");
  lines.push_back("END_FLASH");
  return lines;
}

inline int32_t ParseText(const std::string& text) {
  return ParseFlashDescription(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
