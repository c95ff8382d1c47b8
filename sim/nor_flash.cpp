/*
 * Models the flash's sector map and its contents. SectorNumbered and SectorHolding look sectors up
 * in kRegions, by number or by byte offset. The contents start as the default image, built word by
 * word from Mix32. load can replace them with a file image, and erase and eraseAll set bytes to
 * 0xFF.
 */
#include "sim/nor_flash.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sim {

namespace {

// Each 8 MiB half is 127 sectors of 64 KiB followed by 8 of 8 KiB.
struct Region {
  int firstSector;
  int count;
  uint32_t offset;
  uint32_t sectorBytes;
};

// Example: sector 130 falls in the second region at index 3, so its offset is 0x7F0000 + 3 ×
// 0x2000 = 0x7F6000 and it holds 8 KiB.
constexpr Region kRegions[] = {
    {0, 127, 0x000000, 0x10000},
    {127, 8, 0x7F0000, 0x2000},
    {135, 127, 0x800000, 0x10000},
    {262, 8, 0xFF0000, 0x2000},
};

}  // namespace

std::optional<NorSector> SectorNumbered(int number) {
  for (const Region& r : kRegions) {
    if (number >= r.firstSector && number < r.firstSector + r.count) {
      const auto index = static_cast<uint32_t>(number - r.firstSector);
      return NorSector{number, r.offset + index * r.sectorBytes, r.sectorBytes};
    }
  }
  return std::nullopt;
}

std::optional<NorSector> SectorHolding(uint32_t offset) {
  for (const Region& r : kRegions) {
    const uint32_t end = r.offset + static_cast<uint32_t>(r.count) * r.sectorBytes;
    if (offset >= r.offset && offset < end) {
      // Example: offset 0x812345 falls in the third region at index 0x12345 / 0x10000 = 1, which
      // is sector 136 at offset 0x810000.
      const uint32_t index = (offset - r.offset) / r.sectorBytes;
      return NorSector{r.firstSector + static_cast<int>(index), r.offset + index * r.sectorBytes,
                       r.sectorBytes};
    }
  }
  return std::nullopt;
}

uint32_t Mix32(uint32_t word) {
  // Each multiply and xor-shift step spreads every input bit over the whole word, so neighbouring
  // word numbers give unrelated words.
  uint32_t x = word * 0x9E3779B1u;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

uint8_t DefaultImageByte(uint32_t offset) {
  // Gives the same byte DefaultNorImage holds at `offset`, without building the image. Example:
  // offset 6 is byte 2, bits 16 to 23, of Mix32(1).
  return static_cast<uint8_t>(Mix32(offset / 4) >> (8 * (offset % 4)));
}

std::vector<uint8_t> DefaultNorImage() {
  std::vector<uint8_t> image(kNorBytes);
  for (uint32_t word = 0; word < kNorBytes / 4; ++word) {
    const uint32_t x = Mix32(word);
    for (uint32_t k = 0; k < 4; ++k) image[word * 4 + k] = static_cast<uint8_t>(x >> (8 * k));
  }
  return image;
}

NorFlash::NorFlash() : bytes_(DefaultNorImage()) {}

bool NorFlash::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the image " + path;
    return false;
  }
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (image.size() > kNorBytes) {
    error = "the image " + path + " is larger than the 16 MiB flash";
    return false;
  }
  // A short image is followed by erased bytes up to the full 16 MiB.
  image.resize(kNorBytes, kErasedByte);
  bytes_ = std::move(image);
  return true;
}

void NorFlash::erase(const NorSector& sector) {
  // `sector` must lie in the flash, as the sectors from SectorNumbered and SectorHolding do;
  // nothing here checks its bounds.
  std::fill_n(bytes_.begin() + sector.offset, sector.bytes, kErasedByte);
}

void NorFlash::eraseAll() { std::fill(bytes_.begin(), bytes_.end(), kErasedByte); }

}  // namespace sim
