// Bytes and helpers shared by the boot ROM and the bootstrap halves of the
// handset model.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace sim {

// The bootstrap accepts a command with this byte.
inline constexpr uint8_t kAccepted = 0xC0;
// Bytes the PC reads without looking at them; this value is neither an
// acknowledge nor a status, so a PC that takes one for a reply shows it.
inline constexpr uint8_t kUnexamined = 0x5A;

inline uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline std::string Hex32(uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace sim
