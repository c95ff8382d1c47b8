// What the PC sends to the handset, built here by hand so that the tests
// of the simulated handset do not lean on the PC's own code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/handset_model.h"

namespace simtest {

using sim::Bytes;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes Be32(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

inline Bytes AddressRecord(uint32_t address) { return Concat({{0x00, 0x03}, Be32(address)}); }

inline Bytes DataRecord(const uint8_t* data, size_t count) {
  const size_t n = count - 1;
  Bytes record{static_cast<uint8_t>(0x40 | (n >> 8)), static_cast<uint8_t>(n & 0xFF)};
  record.insert(record.end(), data, data + count);
  return record;
}

inline const Bytes kConfiguration{0xC7, 0x00, 0xD6, 0x00, 0xC7, 0x80, 0x87, 0xC0};

// The records of project type 2 for `image`: the register write, the image
// in records of 8192 bytes, the start.
inline Bytes Records(const Bytes& image) {
  const uint8_t registerValue = 0x70;
  Bytes all = Concat({AddressRecord(0xFFFF8003), DataRecord(&registerValue, 1), AddressRecord(0)});
  for (size_t at = 0; at < image.size(); at += 8192) {
    const Bytes record = DataRecord(image.data() + at, std::min<size_t>(8192, image.size() - at));
    all.insert(all.end(), record.begin(), record.end());
  }
  return Concat({all, AddressRecord(0), {0x60, 0x00}});
}

// The PC's answer to the announcement and the whole download.
inline Bytes BootTransfer(const Bytes& image) { return Concat({{0x44}, kConfiguration, Records(image)}); }

// A bootstrap image whose bytes depend on their place.
inline Bytes SampleImage(size_t size) {
  Bytes image(size);
  for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  return image;
}

inline uint32_t Sum(const uint8_t* data, size_t count) {
  uint32_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum += data[i];
  return sum;
}

inline Bytes Le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// A data block as the handset sends it: the bytes, then their sum LSB first.
inline Bytes Block(const Bytes& data) { return Concat({data, Le32(Sum(data.data(), data.size()))}); }

inline Bytes ReadCommand(uint32_t address, uint32_t length) {
  return Concat({Be32(length), Be32(address)});
}

// A handset model that keeps its log, fed byte by byte.
class Handset {
 public:
  explicit Handset(sim::HandsetSetup setup = {}) : model(std::move(setup)) {
    model.setLog([this](const std::string& line) { log.push_back(line); });
  }
  // The PC sends `pc`, one byte at a time; returns all the handset answered.
  Bytes send(const Bytes& pc, sim::PcLine line = {}) {
    Bytes out;
    for (uint8_t byte : pc) model.receive(byte, out, line);
    return out;
  }
  bool logged(const std::string& text) const {
    for (const std::string& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Boots with `image` and takes the flash identity.
  Bytes boot(const Bytes& image) {
    model.powerOn();
    model.announcement();
    Bytes out = send(BootTransfer(image));
    const Bytes id = send({0x00});
    out.insert(out.end(), id.begin(), id.end());
    return out;
  }

  sim::HandsetModel model;
  std::vector<std::string> log;
};

}  // namespace simtest
