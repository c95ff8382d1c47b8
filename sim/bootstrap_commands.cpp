// The running bootstrap's link-control, read and erase commands. A wrong or
// missing acknowledge (a fault) makes the bootstrap drop the command, as the
// PC then sends nothing more for it; the erase commands are the exception,
// since the PC sends their parameters whatever the acknowledge was not 0xC1.
#include <algorithm>
#include <string>

#include "sim/handset_model.h"
#include "sim/wire.h"

namespace sim {

namespace {

// The command bytes onCommand switches on; any other byte is logged and gets no answer.
constexpr uint8_t kCmdSpeed = 0xE0;
constexpr uint8_t kCmdChipErase = 0xE2;
constexpr uint8_t kCmdAddressErase = 0xE3;
constexpr uint8_t kCmdSectorErase = 0xE4;
constexpr uint8_t kCmdRead = 0xE6;
constexpr uint8_t kCmdSwitchOff = 0xE8;
constexpr uint8_t kCmdConfirm = 0xE9;
constexpr uint8_t kCmdGpio = 0xEB;
constexpr uint8_t kCmdNandErase = 0xEC;
constexpr uint8_t kCmdNandFile = 0xED;
constexpr uint8_t kCmdNandPath = 0xEE;
constexpr uint8_t kCmdPmu = 0xEF;
constexpr uint8_t kCmdNandAll = 0x1E;

constexpr uint8_t kSpeedTaken = 0xC3;
constexpr uint8_t kSpeedChecksumGood = 0x00;
constexpr uint8_t kSpeedChecksumBad = 0x01;
constexpr uint8_t kSpeedConfirmed = 0xCA;
constexpr uint8_t kGpioDone = 0xC9;
constexpr uint8_t kPmuDone = 0xCF;
constexpr uint8_t kReadParametersTaken = 0xC7;
// Any byte but 0xC7 makes the PC give the read up.
constexpr uint8_t kReadParametersRefused = 0xD7;
// Sent in place of the acknowledge when the refuse-erase fault fires, and then no parameters are
// awaited.
constexpr uint8_t kEraseRefused = 0xC1;
constexpr uint8_t kEraseTaken = 0xC5;
constexpr uint8_t kEraseDone = 0xF6;
constexpr uint8_t kEraseFailed = 0xF3;
constexpr uint8_t kNandErased = 0x02;
constexpr uint8_t kSectorEraseLead = 0x01;

// Parameter bytes awaited after each command's acknowledge: speed, read and sector erase.
constexpr size_t kSpeedParameterBytes = 5;
constexpr size_t kReadParameterBytes = 8;
constexpr size_t kEraseParameterBytes = 9;
// The largest block the simulated bootstrap sends for one read command.
constexpr uint32_t kMaxReadBytes = 0x01000000;

std::string rateText(const LineRate& rate) {
  return std::to_string(rate.baud) + " bit/s, " + (rate.evenParity ? "even parity" : "no parity");
}

// A reply byte as reply() sent it: its value, or that none went.
std::string sentText(int byte) {
  // A negative value from reply means no byte was sent.
  if (byte < 0) return "nothing";
  const auto value = static_cast<uint8_t>(byte);
  return HexBytes(&value, 1);
}

}  // namespace

// Each command first passes enter for its step, and the || chains stop as soon as one check fails.
// The `accepted` lambda sends kAccepted as the step's first reply; if reply reports another byte
// or none, the command is logged as dropped and no parameters are awaited.
void HandsetModel::onCommand(uint8_t command, Bytes& out) {
  const std::string pc = "<- " + HexBytes(&command, 1);
  // Commands that the PC ends with a wrong or missing acknowledge: drop them there.
  auto accepted = [&](Step step) {
    const int ack = reply(step, 0, kAccepted, out);
    if (ack == kAccepted) return true;
    say(pc + " -> " + sentText(ack) + ": command dropped");
    return false;
  };
  switch (command) {
    case kCmdConfirm: {
      if (!enter(Step::Confirm)) return;
      // The confirmation has no acknowledge step: one reply byte at the current rate.
      const int answer = reply(Step::Confirm, 0, kSpeedConfirmed, out);
      say(pc + " -> " + sentText(answer) + ": speed confirmation at " + rateText(rate_));
      return;
    }
    case kCmdGpio:
    case kCmdPmu: {
      const bool gpio = command == kCmdGpio;
      const Step step = gpio ? Step::Gpio : Step::Pmu;
      if (!enter(step) || !accepted(step)) return;
      const uint8_t right = gpio ? kGpioDone : kPmuDone;
      const int done = reply(step, 1, right, out);
      // The PC reads one more byte after a good PMU set-up.
      if (!gpio && done == right) out.push_back(kUnexamined);
      say(pc + " -> C0 " + sentText(done) + (gpio ? ": GPIO set up" : ": PMU set up"));
      return;
    }
    case kCmdSpeed:
      if (!enter(Step::Speed) || !accepted(Step::Speed)) return;
      await(kSpeedParameterBytes, &HandsetModel::onSpeedParameters, out);
      return;
    case kCmdRead:
      if (!enter(Step::Read) || !accepted(Step::Read)) return;
      await(kReadParameterBytes, &HandsetModel::onReadParameters, out);
      return;
    case kCmdSectorErase: {
      if (!enter(Step::Erase)) return;
      // eraseCommands_ is compared before it is incremented, so the fault's index counts sector
      // erase commands from 0 within the session.
      if (eraseCommands_++ == setup_.faults.refuseEraseCommand) {
        out.push_back(kEraseRefused);
        say(pc + " -> C1: fault: sector erase command " + std::to_string(eraseCommands_ - 1) +
            " of the session refused");
        return;
      }
      // The acknowledge is not checked here; the parameters are awaited whatever it was.
      reply(Step::Erase, 0, kAccepted, out);
      await(kEraseParameterBytes, &HandsetModel::onEraseParameters, out);
      return;
    }
    case kCmdAddressErase:
      if (!enter(Step::Erase)) return;
      reply(Step::Erase, 0, kAccepted, out);
      await(4, &HandsetModel::onEraseAddress, out);
      return;
    // Three replies: the acknowledge, then kEraseTaken and kEraseDone. The flash is cleared before
    // the last two are sent.
    case kCmdChipErase: {
      if (!enter(Step::Erase)) return;
      const size_t first = out.size();
      reply(Step::Erase, 0, kAccepted, out);
      flash_.eraseAll();
      reply(Step::Erase, 1, kEraseTaken, out);
      reply(Step::Erase, 2, kEraseDone, out);
      say(pc + " -> " + HexBytes(out.data() + first, out.size() - first) + ": whole flash erased");
      return;
    }
    case kCmdNandErase: {
      // The PC waits for the completion byte whatever the acknowledge.
      if (!enter(Step::NandErase)) return;
      const size_t first = out.size();
      reply(Step::NandErase, 0, kAccepted, out);
      nand_.format();
      reply(Step::NandErase, 1, kNandErased, out);
      say(pc + " -> " + HexBytes(out.data() + first, out.size() - first) + ": NAND volume formatted");
      return;
    }
    case kCmdNandFile:
      if (!enter(Step::NandFile) || !accepted(Step::NandFile)) return;
      // A single selector byte follows.
      await(1, &HandsetModel::onNandSelector, out);
      return;
    case kCmdNandPath:
      if (!enter(Step::NandPath) || !accepted(Step::NandPath)) return;
      await(1, &HandsetModel::onNandPathLength, out);
      return;
    case kCmdNandAll:
      if (!enter(Step::NandAll) || !accepted(Step::NandAll)) return;
      // A four-byte count follows.
      await(4, &HandsetModel::onNandFileCount, out);
      return;
    case kCmdSwitchOff:
      onSwitchOff(out);
      return;
    default:
      say(pc + ": not a command, no answer");
      return;
  }
}

// Three rate bytes and a two-byte big-endian checksum of their sum. 01 02 03 must be followed by
// 00 06.
void HandsetModel::onSpeedParameters(Bytes& out) {
  const uint8_t* p = params_.data();
  const std::string pc = "<- E0 " + HexBytes(p, kSpeedParameterBytes);
  const int taken = reply(Step::Speed, 1, kSpeedTaken, out);
  if (taken != kSpeedTaken) {
    say(pc + " -> C0 " + sentText(taken) + ": speed change dropped");
    return;
  }
  const uint32_t sum = uint32_t{p[0]} + p[1] + p[2];
  const uint32_t sent = (uint32_t{p[3]} << 8) | p[4];
  if ((sum & 0xFFFF) != sent) {
    // A wrong checksum sends 01 directly rather than through reply, and the rate is left as it
    // was.
    out.push_back(kSpeedChecksumBad);
    say(pc + " -> C0 C3 01: checksum wrong, the rate stays " + rateText(rate_));
    return;
  }
  const int verdict = reply(Step::Speed, 2, kSpeedChecksumGood, out);
  if (verdict != kSpeedChecksumGood) {
    say(pc + " -> C0 C3 " + sentText(verdict) + ": the rate stays " + rateText(rate_));
    return;
  }
  // The rate changes only after the 00 verdict went out, and the new rate has no parity.
  rate_ = LineRate{SpeedRowRate(p[0], p[1], p[2]), false};
  say(pc + " -> C0 C3 00: now " + rateText(rate_));
}

void HandsetModel::onReadParameters(Bytes& out) {
  const uint32_t length = BigEndian32(params_.data());
  const uint32_t address = BigEndian32(params_.data() + 4);
  const std::string pc = "<- E6 " + HexBytes(params_.data(), kReadParameterBytes);
  // A read longer than kMaxReadBytes is answered with D7 alone, before any reply step runs, and no
  // data is sent.
  if (length > kMaxReadBytes) {
    out.push_back(kReadParametersRefused);
    say(pc + ": a read of more than 16 MiB is refused");
    return;
  }
  const int taken = reply(Step::Read, 1, kReadParametersTaken, out);
  if (taken != kReadParametersTaken) {
    say(pc + " -> C0 " + sentText(taken) + ": read dropped");
    return;
  }
  Bytes data(length);
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t at = address + i;
    // The unsigned subtraction wraps for addresses below kNorBase, so one comparison rejects
    // addresses on both sides of the NOR window. An address in neither the window nor the loaded
    // RAM keeps the value data was built with.
    if (at - kNorBase < kNorBytes) {
      data[i] = flash_.at(at - kNorBase);
    } else if (at < ram_.size()) {
      data[i] = ram_[at];
    }
  }
  // Read before sendBlock is called, so the log names this read's block.
  const int block = blocks_;
  sendBlock(data.data(), data.size(), out);
  say(pc + " -> C0 C7, " + std::to_string(length) + " bytes from " + Hex32(address) +
      ", ends " + HexBytes(out.data() + out.size() - std::min<size_t>(4, out.size()), 4) +
      ": block " + std::to_string(block));
}

void HandsetModel::onEraseParameters(Bytes& out) {
  const uint8_t* p = params_.data();
  const std::string pc = "<- E4 " + HexBytes(p, kEraseParameterBytes);
  // Lead byte, then a four-byte size and a four-byte address, both big-endian.
  const uint32_t size = BigEndian32(p + 1);
  const uint32_t address = BigEndian32(p + 5);
  const std::optional<NorSector> sector =
      address - kNorBase < kNorBytes ? SectorHolding(address - kNorBase) : std::nullopt;
  uint8_t status = kEraseDone;
  std::string what;
  if (p[0] != kSectorEraseLead) {
    status = kEraseFailed;
    what = "lead byte is not 01, nothing erased";
  } else if (!sector || sector->offset != address - kNorBase || sector->bytes != size) {
    status = kEraseFailed;
    what = "no sector of " + std::to_string(size) + " bytes starts at " + Hex32(address) +
           ", nothing erased";
  } else {
    // A fault may set this sector's status, and the sector is erased only when the status is still
    // kEraseDone.
    const auto fault = setup_.faults.eraseStatus.find(sector->number);
    if (fault != setup_.faults.eraseStatus.end()) {
      status = fault->second;
      say("fault: erase status " + HexBytes(&status, 1) + " for sector " +
          std::to_string(sector->number));
    }
    if (status == kEraseDone) flash_.erase(*sector);
    what = "sector " + std::to_string(sector->number) +
           (status == kEraseDone ? " erased" : " not erased");
  }
  const size_t first = out.size();
  // Both bytes are sent on every path, whether the erase was refused, failed or done.
  reply(Step::Erase, 1, kEraseTaken, out);
  reply(Step::Erase, 2, status, out);
  say(pc + " -> " + HexBytes(out.data() + first, out.size() - first) + ": " + what);
}

// Any address inside the flash erases the whole sector SectorHolding gives for it, with no size
// check.
void HandsetModel::onEraseAddress(Bytes& out) {
  const uint32_t address = BigEndian32(params_.data());
  const std::optional<NorSector> sector =
      address - kNorBase < kNorBytes ? SectorHolding(address - kNorBase) : std::nullopt;
  if (sector) flash_.erase(*sector);
  const size_t first = out.size();
  reply(Step::Erase, 1, kEraseTaken, out);
  reply(Step::Erase, 2, sector ? kEraseDone : kEraseFailed, out);
  say("<- E3 " + HexBytes(params_.data(), 4) + " -> " + HexBytes(out.data() + first, out.size() - first) +
      (sector ? ": sector " + std::to_string(sector->number) + " erased" : ": not in the flash"));
}

void HandsetModel::onSwitchOff(Bytes& out) {
  if (!enter(Step::SwitchOff)) return;
  const int ack = reply(Step::SwitchOff, 0, kAccepted, out);
  say("<- E8 -> " + sentText(ack) + ": switched off");
  stage_ = Stage::Off;
  // The link returns to a default-constructed LineRate once the handset is off.
  rate_ = LineRate{};
}

}  // namespace sim
