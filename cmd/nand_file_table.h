// The fixed table of NAND files that can be fetched by number: the PC file
// name of each and how many of its bytes are written.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kNandFileCount = 342;
// Only these indices have a selector byte of their own (index + 3 <= 255).
inline constexpr int kNandSelectableFiles = 253;

extern const std::array<std::string, kNandFileCount> DUMPFileNumber;

// The selector byte sent for index `index`.
constexpr uint8_t NandFileSelector(int index) { return static_cast<uint8_t>(index + 3); }
// Bytes written to the PC file for index `index` (20736 or 32768).
uint32_t NandFileBytes(int index);
