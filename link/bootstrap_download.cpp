#include "link/bootstrap_download.h"

#include <initializer_list>

#include "link/boot_codes.h"
#include "base/events.h"
#include "platform/serial.h"

namespace {

// Record headers understood by the PCF5087 boot ROM.
constexpr uint8_t kAddressRecord[2] = {0x00, 0x03};
constexpr uint8_t kStartRecord[2] = {0x60, 0x00};
constexpr uint8_t kDataRecordTag = 0x40;

// Project type 2 writes this byte to this address before the image is loaded.
constexpr uint32_t kType2PokeAddress = 0xFFFF8003u;
constexpr uint8_t kType2PokeValue = 0x70;
// The bootstrap is loaded and started at address 0.
constexpr uint32_t kLoadAddress = 0;

void sendBytes(int32_t port, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) ComWrtByte(port, b);
}

// The four chip-select pairs; the low three bits of each configuration byte
// go into the second byte of its pair.
void sendChipSelectConfig(int32_t port, int32_t projectType, const uint8_t cs[4]) {
  if (projectType == 1) {
    sendBytes(port, {0xC6, static_cast<uint8_t>(0x80 + (cs[0] & 7)), 0xCE,
                     static_cast<uint8_t>(cs[1] & 7), 0xD7, static_cast<uint8_t>(cs[2] & 7), 0xD7,
                     static_cast<uint8_t>(0x80 + (cs[3] & 7))});
  } else {
    sendBytes(port, {0xC7, static_cast<uint8_t>(cs[0] & 7), 0xD6, static_cast<uint8_t>(cs[1] & 7),
                     0xC7, static_cast<uint8_t>(0x80 + (cs[2] & 7)), 0x87,
                     static_cast<uint8_t>(0xC0 + (cs[3] & 7))});
  }
}

}  // namespace

void dwl1_50SetStartAddr(int32_t port, uint32_t address) {
  sendBytes(port, {kAddressRecord[0], kAddressRecord[1], static_cast<uint8_t>(address >> 24),
                   static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
                   static_cast<uint8_t>(address)});
}

void dwl1_51DownloadBlock(int32_t port, const uint8_t* data, uint32_t count) {
  // No header can announce an empty record or more than 8192 bytes.
  if (count == 0 || count > kDataRecordMaxBytes) return;
  const uint32_t last = count - 1;
  sendBytes(port, {static_cast<uint8_t>(kDataRecordTag + ((last >> 8) & 0x1F)),
                   static_cast<uint8_t>(last & 0xFF)});
  ComWrt(port, data, static_cast<int>(count));
}

void dwl1_52JumpToStartAddress(int32_t port) { sendBytes(port, {kStartRecord[0], kStartRecord[1]}); }

void dwl1_53SetSendCommand(int32_t port, uint8_t value) {
  sendBytes(port, {kDataRecordTag, 0x00, value});
}

void dwl1_54SetSendCommand2(int32_t port, uint16_t value) {
  sendBytes(port, {kDataRecordTag, 0x01, static_cast<uint8_t>(value >> 8),
                   static_cast<uint8_t>(value & 0xFF)});
}

int32_t dwl1_1ConfigurationBootstrap(int32_t port, int32_t projectType, const uint8_t* image,
                                     uint32_t length, const uint8_t (&chipSelectConfig)[4]) {
  if (projectType != 1 && projectType != 2) return BOOT_NO_CHIP_SELECT_CONFIG;
  // Type 1 carries the image in one data record, which cannot say more than 8192 bytes.
  if (projectType == 1 && length > kDataRecordMaxBytes) return BOOT_NO_CHIP_SELECT_CONFIG;
  sendChipSelectConfig(port, projectType, chipSelectConfig);
  if (projectType == 2) {
    dwl1_50SetStartAddr(port, kType2PokeAddress);
    dwl1_53SetSendCommand(port, kType2PokeValue);
  }
  dwl1_50SetStartAddr(port, kLoadAddress);
  uint32_t sent = 0;
  while (sent < length) {
    const uint32_t n = length - sent < kDataRecordMaxBytes ? length - sent : kDataRecordMaxBytes;
    dwl1_51DownloadBlock(port, image + sent, n);
    sent += n;
    Announce(BootstrapSent{sent, length});
  }
  dwl1_50SetStartAddr(port, kLoadAddress);
  dwl1_52JumpToStartAddress(port);
  return 1;
}
