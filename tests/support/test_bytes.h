// Byte strings for test data and expected results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes that differ from one position to the next, so that a byte lost,
// doubled or moved shows in a comparison.
inline std::vector<uint8_t> BytePattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + seed);
  return bytes;
}

// `a` followed by `b`.
inline std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
