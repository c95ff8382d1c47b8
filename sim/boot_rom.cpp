// The PCF5087 boot ROM's side of the boot: the answer to its announcement,
// the chip-select configuration, the download records and the start of the
// bootstrap, which then reports and gives the flash identity.
#include <algorithm>
#include <string>

#include "sim/handset_model.h"
#include "sim/wire.h"

namespace sim {

namespace {

// Has the same value as kBootstrapHello, but this is the byte the boot ROM waits for from the PC;
// the hello is what the started bootstrap sends back.
constexpr uint8_t kPcAnswer = 0x44;
constexpr uint8_t kBootstrapHello = 0x44;
constexpr uint8_t kStackPointerSet = 0xA0;
constexpr uint8_t kGoAhead = 0x00;
constexpr uint8_t kFlashIdFollows = 0xC2;
// The number of kUnexamined bytes appended after the two start replies.
constexpr int kStartReportTail = 3;

// Project type 2: first byte of each chip-select pair, and the fixed high
// bits of its second byte (the low three bits carry the configuration).
constexpr uint8_t kPairFirst[4] = {0xC7, 0xD6, 0xC7, 0x87};
// Pair 3 passes with a second byte of 0x85, since 0x85 with its low three bits cleared is 0x80;
// 0x8D gives 0x88 and is refused.
constexpr uint8_t kPairHigh[4] = {0x00, 0x00, 0x80, 0xC0};
constexpr uint8_t kPairLowBits = 0x07;

// Record headers are two bytes. 00 03 announces a four-byte address, 60 00 starts the bootstrap,
// and a first byte whose top three bits are 010 starts a data record.
constexpr uint8_t kAddressRecord[2] = {0x00, 0x03};
constexpr uint8_t kStartRecord[2] = {0x60, 0x00};
constexpr uint8_t kDataRecordMask = 0xE0;
constexpr uint8_t kDataRecordTag = 0x40;

// The baseband register the PC sets before the download, and its value.
constexpr uint32_t kRamControlRegister = 0xFFFF8003;
// A one-byte data record to the register must carry exactly this value, and onStartRecord refuses
// to start until it has been seen.
constexpr uint8_t kRamControlValue = 0x70;
// The bootstrap runs from internal RAM at address 0.
constexpr uint32_t kRamBytes = 0x10000;

}  // namespace

// Any other byte is logged and ignored, and the stage stays as it is. The 44 asks await for the
// eight configuration bytes, which onConfiguration then reads from params_.
void HandsetModel::onWakeUpByte(uint8_t byte, Bytes& out) {
  if (byte != kPcAnswer) {
    say("<- " + HexBytes(&byte, 1) + " ignored: the boot ROM waits for 44");
    return;
  }
  say("<- 44: the PC answered the boot ROM");
  stage_ = Stage::Configuration;
  await(8, &HandsetModel::onConfiguration, out);
}

void HandsetModel::onConfiguration(Bytes& out) {
  // Each of the four pairs must match in its first byte and in the second byte's bits above the
  // low three. The first pair that does not match refuses the whole configuration.
  for (int pair = 0; pair < 4; ++pair) {
    const uint8_t first = params_[2 * pair];
    const uint8_t second = params_[2 * pair + 1];
    if (first != kPairFirst[pair] || (second & ~kPairLowBits) != kPairHigh[pair]) {
      refuse("configuration " + HexBytes(params_.data(), params_.size()) + ": pair " +
             std::to_string(pair + 1) + " is not one of project type 2 (C7 0x D6 0x C7 8x 87 Cx)");
      return;
    }
  }
  say("<- " + HexBytes(params_.data(), params_.size()) + ": chip-select configuration");
  stage_ = Stage::Records;
  await(2, &HandsetModel::onRecordHeader, out);
}

// Every record handler ends by awaiting two more bytes for this method, so records are read in a
// loop until the start record.
void HandsetModel::onRecordHeader(Bytes& out) {
  const uint8_t high = params_[0];
  const uint8_t low = params_[1];
  if (high == kAddressRecord[0] && low == kAddressRecord[1]) {
    await(4, &HandsetModel::onAddressRecord, out);
  } else if (high == kStartRecord[0] && low == kStartRecord[1]) {
    onStartRecord(out);
  } else if ((high & kDataRecordMask) == kDataRecordTag) {
    if (!haveAddress_) {
      refuse("data record " + HexBytes(params_.data(), 2) + " with no address record before it");
      return;
    }
    // The length is the first byte's low five bits and the second byte, plus one. 41 FF gives (1
    // << 8 | 0xFF) + 1 = 512, 40 00 gives 1, and the largest is 8192.
    const size_t count = ((static_cast<size_t>(high & ~kDataRecordMask) << 8) | low) + 1;
    await(count, &HandsetModel::onDataRecord, out);
  } else {
    refuse("record header " + HexBytes(params_.data(), 2) + " is none of 00 03, 4x xx, 60 00");
  }
}

void HandsetModel::onAddressRecord(Bytes& out) {
  // Big-endian. startAddress_ keeps the latest address record, which onStartRecord requires to be
  // 0.
  address_ = BigEndian32(params_.data());
  startAddress_ = address_;
  haveAddress_ = true;
  await(2, &HandsetModel::onRecordHeader, out);
}

void HandsetModel::onDataRecord(Bytes& out) {
  const auto count = static_cast<uint32_t>(params_.size());
  // The register byte is checked but not put into RAM; address_ still moves past it.
  if (address_ == kRamControlRegister && count == 1) {
    if (params_[0] != kRamControlValue) {
      refuse("register FFFF8003 set to " + HexBytes(params_.data(), 1) + ", not 70");
      return;
    }
    registerSet_ = true;
  } else if (address_ >= kRamBytes || count > kRamBytes - address_) {
    refuse("data record of " + std::to_string(count) + " bytes for " + Hex32(address_) +
           ": outside the RAM at 00000000 to 0000FFFF");
    return;
  } else if (address_ > ram_.size()) {
    refuse("data record for " + Hex32(address_) + " leaves a gap after the " +
           std::to_string(ram_.size()) + " bytes loaded");
    return;
  } else {
    if (ram_.size() < address_ + count) ram_.resize(address_ + count);
    std::copy(params_.begin(), params_.end(), ram_.begin() + address_);
    ++dataRecords_;
  }
  // Consecutive data records carry on from where the last one ended, with no new address record
  // between them.
  address_ += count;
  await(2, &HandsetModel::onRecordHeader, out);
}

void HandsetModel::onStartRecord(Bytes& out) {
  if (!haveAddress_) return refuse("start record with no address record before it");
  if (!registerSet_) return refuse("register FFFF8003 was not set to 70 before the start");
  if (ram_.empty()) return refuse("nothing was loaded");
  if (startAddress_ != 0) {
    return refuse("start at " + Hex32(startAddress_) + ", the bootstrap is loaded at 00000000");
  }
  if (setup_.expectedBootstrap) {
    const Bytes& expected = *setup_.expectedBootstrap;
    // Counts the common leading bytes. A match needs that count to equal both lengths; otherwise
    // the message names the first byte that differs.
    size_t same = 0;
    while (same < ram_.size() && same < expected.size() && ram_[same] == expected[same]) ++same;
    if (same != ram_.size() || same != expected.size()) {
      return refuse("the bootstrap of " + std::to_string(ram_.size()) +
                    " bytes differs from the expected one of " + std::to_string(expected.size()) +
                    " bytes from byte " + std::to_string(same) + " on");
    }
  }
  // The byte sum of the loaded bootstrap, used only in the log line.
  uint32_t sum = 0;
  for (uint8_t byte : ram_) sum += byte;
  // The start replies go out only if enter lets the Start step go ahead.
  if (!enter(Step::Start)) return;
  const size_t first = out.size();
  reply(Step::Start, 0, kBootstrapHello, out);
  reply(Step::Start, 1, kStackPointerSet, out);
  out.insert(out.end(), kStartReportTail, kUnexamined);
  stage_ = Stage::Started;
  say("<- 60 00 -> " + HexBytes(out.data() + first, out.size() - first) + ": bootstrap of " +
      std::to_string(ram_.size()) + " bytes in " + std::to_string(dataRecords_) +
      (dataRecords_ == 1 ? " record" : " records") + " started at 00000000, byte sum " + Hex32(sum));
}

// Once the bootstrap has started, only 00 moves on to the flash identity; other bytes are logged
// and ignored.
void HandsetModel::onGoAhead(uint8_t byte, Bytes& out) {
  if (byte != kGoAhead) {
    say("<- " + HexBytes(&byte, 1) + " ignored: the bootstrap waits for 00");
    return;
  }
  if (!enter(Step::FlashId)) return;
  const size_t first = out.size();
  reply(Step::FlashId, 0, kFlashIdFollows, out);
  out.push_back(setup_.manufacturer);
  out.push_back(setup_.device);
  // A third identity byte follows only for these manufacturer and device values.
  const bool longId = (setup_.manufacturer == 0x01 || setup_.manufacturer == 0xEC) &&
                      (setup_.device == 0xE3 || setup_.device == 0xE4);
  if (longId) out.push_back(setup_.extraIdByte);
  stage_ = Stage::Commands;
  say("<- 00 -> " + HexBytes(out.data() + first, out.size() - first) + ": flash identity");
}

}  // namespace sim
