/*
 * Drives the simulated handset through each session as a state machine fed one byte at a time.
 * powerOn resets the per-session counts. receive drops bytes sent at the wrong rate or parity,
 * gathers the bytes a pending handler set by await is waiting for, and otherwise passes each byte
 * to the handler for the current stage. enter, reply and sendBlock count occurrences, reads and
 * blocks, and commit each configured fault when its count comes up.
 */
#include "sim/handset_model.h"

#include <cstdio>
#include <cstdlib>

#include "sim/wire.h"

namespace sim {

namespace {

constexpr uint8_t kBootRomHello = 0xBE;
// A wrong reply byte differs from the right one in this bit, so that it
// never matches any byte the PC waits for.
constexpr uint8_t kWrongReplyBit = 0x10;
// Bytes that noise never holds: the announcement, the PC's and the
// bootstrap's 0x44, and 0x9D, which the PC cannot tell from a time-out.
constexpr uint8_t kNotNoise[] = {0xBE, 0x44, 0x9D};
// powerOn puts this value back, so every session draws the same noise sequence.
constexpr uint64_t kNoiseSeed = 0x243F6A8885A308D3u;
// A UART still reads bytes sent at a rate this far from its own.
constexpr double kRateTolerance = 0.025;
// The UART's clock and the standard rates the PC uses for the first rows.
constexpr uint32_t kUartClock = 812500;
constexpr uint32_t kStandardRates[] = {38400, 115200, 230400};

std::string hexByte(uint8_t byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

std::string pcLineText(const PcLine& pc) {
  std::string text = pc.baud != 0 ? std::to_string(pc.baud) + " bit/s" : "an unknown rate";
  if (pc.evenParity >= 0) text += pc.evenParity == 1 ? ", even parity" : ", no parity";
  return text;
}

// The tolerance is a share of b, the handset's rate. With b at 115200 the margin is 2880, so
// 117000 agrees and 119000 does not.
bool ratesAgree(uint32_t a, uint32_t b) {
  return std::abs(static_cast<double>(a) - static_cast<double>(b)) <=
         kRateTolerance * static_cast<double>(b);
}

}  // namespace

std::string HexBytes(const uint8_t* data, size_t count, size_t limit) {
  std::string text;
  for (size_t i = 0; i < count && i < limit; ++i) {
    if (i > 0) text += ' ';
    text += hexByte(data[i]);
  }
  // For example, 20 bytes with a limit of 16 give sixteen pairs, then " ... (+4)".
  if (count > limit) text += " ... (+" + std::to_string(count - limit) + ")";
  return text;
}

uint32_t SpeedRowRate(uint8_t fraction, uint8_t high, uint8_t low) {
  const uint32_t value = (static_cast<uint32_t>(high) << 8) | low;
  // The divisor in 1/256 steps: (65536 - value) + fraction / 256.
  const uint64_t divisor256 = (65536u - value) * 256u + fraction;
  // Fraction 41 and value 0xFFEB give divisor256 = 21*256 + 41 = 5417, and 812500*256/5417 =
  // 38397, which lies within 1 % of 38400, so 38400 is returned. value is at most 65535, so the
  // divisor is never below 256.
  const auto rate = static_cast<uint32_t>(uint64_t{kUartClock} * 256u / divisor256);
  for (uint32_t standard : kStandardRates) {
    if (std::abs(static_cast<double>(rate) - standard) <= 0.01 * standard) return standard;
  }
  return rate;
}

HandsetModel::HandsetModel(HandsetSetup setup)
    : setup_(std::move(setup)), nand_(setup_.nandFolder) {}

void HandsetModel::say(const std::string& text) const {
  if (log_) log_(text);
}

void HandsetModel::powerOn() {
  stage_ = Stage::WakeUp;
  rate_ = LineRate{};
  ++sessions_;
  next_ = nullptr;
  params_.clear();
  address_ = 0;
  startAddress_ = 0;
  haveAddress_ = false;
  registerSet_ = false;
  dataRecords_ = 0;
  ram_.clear();
  taken_.clear();
  occurrences_.fill(0);
  blocks_ = 0;
  block_ = -1;
  blockReads_ = 0;
  blockRequest_.clear();
  eraseCommands_ = 0;
  nandRequests_ = 0;
  nandFilesLeft_ = 0;
  noiseState_ = kNoiseSeed;
  losing_ = false;
  say("session " + std::to_string(sessions_) +
      ": switched on, boot ROM at 38400 bit/s, even parity");
}

void HandsetModel::powerOnBooted(LineRate rate) {
  powerOn();
  // Without a boot, ram_ stays empty and loadedBootstrap() returns nothing.
  stage_ = Stage::Commands;
  rate_ = rate;
  say("the bootstrap runs at " + std::to_string(rate_.baud) + " bit/s");
}

void HandsetModel::powerOff() {
  if (stage_ == Stage::Off) return;
  // A dropped line stays Dropped, so lineDropped() still reports it after switch-off until
  // powerOn. The early return keeps a second call from logging again.
  if (stage_ != Stage::Dropped) stage_ = Stage::Off;
  next_ = nullptr;
  rate_ = LineRate{};
  say("switched off");
}

bool HandsetModel::announcing() const { return stage_ == Stage::WakeUp; }

Bytes HandsetModel::announcement() {
  // Each announcement is one Wakeup occurrence, so a silent fault from occurrence N lets N
  // announcements out.
  if (!announcing() || !enter(Step::Wakeup)) return {};
  Bytes bytes;
  while (static_cast<int>(bytes.size()) < setup_.faults.noiseBytes) {
    // A forbidden byte is skipped, not replaced, so the loop keeps drawing until exactly
    // noiseBytes bytes are gathered; zero or a negative count gives none.
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 7;
    noiseState_ ^= noiseState_ << 17;
    const auto noise = static_cast<uint8_t>(noiseState_ >> 32);
    bool allowed = true;
    for (uint8_t never : kNotNoise) allowed = allowed && noise != never;
    if (allowed) bytes.push_back(noise);
  }
  if (setup_.faults.noiseOnly) return bytes;
  bytes.push_back(kBootRomHello);
  // enter has already counted this announcement, so 1 marks the session's first, and only that one
  // is logged.
  if (occurrences_[static_cast<int>(Step::Wakeup)] == 1) {
    say("-> " + HexBytes(bytes.data(), bytes.size(), 8) +
        ": boot ROM announces itself until the PC answers 44");
  }
  return bytes;
}

void HandsetModel::receive(const Bytes& bytes, Bytes& out, PcLine pc) {
  for (uint8_t byte : bytes) receive(byte, out, pc);
}

void HandsetModel::receive(uint8_t byte, Bytes& out, PcLine pc) {
  if (stage_ == Stage::Off || stage_ == Stage::Silent || stage_ == Stage::Refused ||
      stage_ == Stage::Dropped) {
    return;
  }
  // A rate of 0 or a parity of -1 from the PC means unknown and is not checked.
  const bool rateWrong = pc.baud != 0 && !ratesAgree(pc.baud, rate_.baud);
  const bool parityWrong = pc.evenParity >= 0 && (pc.evenParity == 1) != rate_.evenParity;
  if (rateWrong || parityWrong) {
    // Only the first byte of a run of lost bytes is logged; a well-received byte clears losing_.
    if (!losing_) {
      say("<- " + hexByte(byte) + " lost, with every byte after it at these settings: the PC sends at " +
          pcLineText(pc) + ", the handset listens at " + std::to_string(rate_.baud) + " bit/s, " +
          (rate_.evenParity ? "even parity" : "no parity"));
    }
    losing_ = true;
    return;
  }
  losing_ = false;
  // With no handler pending, the byte starts a new command; otherwise it is added to the last
  // command's parameters.
  if (stage_ == Stage::Commands) {
    if (next_ == nullptr) {
      taken_.push_back({byte, {}});
    } else if (!taken_.empty()) {
      taken_.back().parameters.push_back(byte);
    }
  }
  if (next_ != nullptr) {
    params_.push_back(byte);
    if (params_.size() == need_) {
      const Handler handler = next_;
      // next_ is cleared before the call so the handler can chain another await, which clearing
      // afterwards would undo.
      next_ = nullptr;
      (this->*handler)(out);
    }
    return;
  }
  switch (stage_) {
    case Stage::WakeUp:
      onWakeUpByte(byte, out);
      break;
    case Stage::Started:
      onGoAhead(byte, out);
      break;
    case Stage::Commands:
      onCommand(byte, out);
      break;
    default:
      break;
  }
}

void HandsetModel::await(size_t count, Handler next, Bytes& out) {
  params_.clear();
  // With a count of 0 the handler runs at once, on an empty params_.
  if (count == 0) {
    (this->*next)(out);
    return;
  }
  need_ = count;
  next_ = next;
}

bool HandsetModel::enter(Step step) {
  int& seen = occurrences_[static_cast<int>(step)];
  const int occurrence = seen++;
  const Faults& faults = setup_.faults;
  // Once the stage is Silent, receive ignores every byte and announcement returns nothing until
  // powerOn.
  if (faults.silentFrom == step && occurrence >= faults.silentOccurrence) {
    stage_ = Stage::Silent;
    next_ = nullptr;
    say(std::string("fault: silent from ") + StepName(step) + " " + std::to_string(occurrence) +
        " on");
    return false;
  }
  return true;
}

int HandsetModel::reply(Step step, int position, uint8_t right, Bytes& out) {
  // enter has already counted the current occurrence, so reply must come after enter for the same
  // step. The first matching fault wins: from 2 with times 1 hits only occurrence 2.
  const int occurrence = occurrences_[static_cast<int>(step)] - 1;
  for (const AckFault& fault : setup_.faults.badAcks) {
    const bool hit = fault.step == step && fault.position == position && occurrence >= fault.from &&
                     (fault.times < 0 || occurrence < fault.from + fault.times);
    if (!hit) continue;
    if (fault.leftOut) {
      say("fault: " + hexByte(right) + " left out");
      return -1;
    }
    const auto wrong = static_cast<uint8_t>(right ^ kWrongReplyBit);
    say("fault: " + hexByte(wrong) + " sent instead of " + hexByte(right));
    out.push_back(wrong);
    return wrong;
  }
  out.push_back(right);
  return right;
}

void HandsetModel::sendBlock(const uint8_t* data, size_t count, Bytes& out) {
  // A request with the same parameters as the one before is a re-read, so block_ stays and
  // blockReads_ goes on counting. A different request starts the next block at read 0.
  if (block_ < 0 || params_ != blockRequest_) {
    ++block_;
    blockReads_ = 0;
    blockRequest_ = params_;
  }
  const int read = blockReads_++;
  const Faults& faults = setup_.faults;
  auto hits = [&](int block, int times) { return block_ == block && (times < 0 || read < times); };
  const int sent = blocks_++;
  if (hits(faults.cutBlock, faults.cutBlockTimes)) {
    out.insert(out.end(), data, data + count / 2);
    say("fault: block " + std::to_string(block_) + " stops after " + std::to_string(count / 2) +
        " bytes (read " + std::to_string(read + 1) + ")");
  } else {
    uint32_t sum = 0;
    // The checksum is a 32-bit sum sent low byte first: 0xFF and 0x02 give 01 01 00 00.
    for (size_t i = 0; i < count; ++i) sum += data[i];
    out.insert(out.end(), data, data + count);
    const bool corrupt = hits(faults.badChecksumBlock, faults.badChecksumTimes);
    if (corrupt) {
      ++sum;
      say("fault: checksum of block " + std::to_string(block_) + " corrupted (read " +
          std::to_string(read + 1) + ")");
    }
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(sum >> (8 * k)));
    if (corrupt && faults.strayAfterBadChecksum > 0) {
      out.insert(out.end(), static_cast<size_t>(faults.strayAfterBadChecksum), kAccepted);
      say("fault: " + std::to_string(faults.strayAfterBadChecksum) + " stray bytes after it");
    }
  }
  // blocks_ counts re-reads too, unlike the block faults, and the block is already in `out` when
  // the line drops.
  if (sent == faults.dropAfterBlock) {
    stage_ = Stage::Dropped;
    next_ = nullptr;
    say("fault: the line drops after block " + std::to_string(sent));
  }
}

void HandsetModel::refuse(const std::string& why) {
  stage_ = Stage::Refused;
  next_ = nullptr;
  say("boot ROM refuses to start: " + why);
}

}  // namespace sim
