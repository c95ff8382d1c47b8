// The handset's 16 MiB NOR flash: its sector map, the default contents and
// the erases made during the simulator's run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The flash as the bootstrap sees it in the handset's address space.
inline constexpr uint32_t kNorBase = 0x02000000;
inline constexpr uint32_t kNorBytes = 0x01000000;
inline constexpr int kNorSectorCount = 270;
inline constexpr uint8_t kErasedByte = 0xFF;

struct NorSector {
  int number = 0;
  uint32_t offset = 0;  // from the start of the flash
  uint32_t bytes = 0;
};

// The sector holding flash offset `offset`, if the offset lies in the flash.
std::optional<NorSector> SectorHolding(uint32_t offset);
// The sector numbered `number` (0..269).
std::optional<NorSector> SectorNumbered(int number);

// The default image, the same on every run: byte i is byte (i mod 4), least
// significant first, of Mix32(i / 4), so that every 4-byte word differs from
// its neighbours and a block read from the wrong address never matches.
uint32_t Mix32(uint32_t word);
uint8_t DefaultImageByte(uint32_t offset);
std::vector<uint8_t> DefaultNorImage();

class NorFlash {
 public:
  // Holds the default image.
  NorFlash();
  // Takes the image from a file of at most 16 MiB; a shorter file is
  // followed by erased bytes. False, with a reason, when it cannot.
  bool load(const std::string& path, std::string& error);

  uint8_t at(uint32_t offset) const { return bytes_[offset]; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  void erase(const NorSector& sector);
  void eraseAll();

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace sim
