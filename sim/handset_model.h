// A PCF5087 handset as the PC meets it on the serial line, byte by byte and
// without any I/O: first the boot ROM (wake-up byte, configuration pairs,
// download records), then the started bootstrap and its commands. Fed the
// PC's bytes, it produces the handset's bytes; it knows the line rate and
// parity at every moment and holds the NOR flash, the NAND view and the
// faults it has been told to commit.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/faults.h"
#include "sim/nand_store.h"
#include "sim/nor_flash.h"

namespace sim {

using Bytes = std::vector<uint8_t>;

// The boot ROM talks at 38400 bit/s with even parity: 11 bits a byte with
// the start and stop bits. After a speed change there is no parity.
inline constexpr uint32_t kBootBaud = 38400;

struct LineRate {
  uint32_t baud = kBootBaud;
  bool evenParity = true;
  int bitsPerByte() const { return evenParity ? 11 : 10; }
};

// How the PC's port is set when a byte leaves it, as far as the simulator
// can tell (0 and -1: not known). A byte sent at another rate than the
// handset listens at would arrive garbled; the handset loses it.
struct PcLine {
  uint32_t baud = 0;
  int evenParity = -1;
};

struct HandsetSetup {
  uint8_t manufacturer = 0x89;
  uint8_t device = 0x18;
  // The byte that follows the device byte for manufacturers 01 and EC with
  // devices E3 and E4.
  uint8_t extraIdByte = 0x00;
  Faults faults;
  // When set, the boot ROM starts only a bootstrap equal to these bytes.
  std::optional<Bytes> expectedBootstrap;
  std::string nandFolder;
};

// One command the running bootstrap took: its byte and, in order, every
// byte the PC sent for it after that byte (its parameters, a path, the
// entries of the described files).
struct TakenCommand {
  uint8_t command = 0;
  Bytes parameters;
};

enum class Stage {
  Off,            // switched off: the line is quiet
  WakeUp,         // the boot ROM announces itself and waits for 0x44
  Configuration,  // the four chip-select pairs
  Records,        // address, data and start records
  Started,        // the bootstrap reported; waiting for the PC's 0x00
  Commands,       // the bootstrap serves commands
  Silent,         // a fault made the handset silent until it is switched off
  Refused,        // the boot ROM refused what the PC sent: nothing starts
  Dropped,        // the line has dropped
};

class HandsetModel {
 public:
  explicit HandsetModel(HandsetSetup setup = {});

  NorFlash& flash() { return flash_; }
  const NorFlash& flash() const { return flash_; }
  NandStore& nand() { return nand_; }
  // The faults to commit; a change holds from the next step it concerns.
  Faults& faults() { return setup_.faults; }
  // One line per step of the exchange.
  void setLog(std::function<void(const std::string&)> sink) { log_ = std::move(sink); }

  // The handset is switched on: the boot ROM starts at 38400 bit/s, even
  // parity, and every per-session count of the faults starts again.
  void powerOn();
  void powerOff();
  // Switched on with the bootstrap already running at `rate`, as after a
  // good boot: for exchanges that start with the bootstrap's commands.
  void powerOnBooted(LineRate rate = {});
  Stage stage() const { return stage_; }
  bool poweredOn() const { return stage_ != Stage::Off; }
  // The boot ROM waits for the PC's answer and has not been made silent.
  bool announcing() const;
  // One announcement: the noise bytes, if any, then 0xBE. Empty when the
  // handset is not announcing.
  Bytes announcement();

  // One byte from the PC; the handset's answer, if any, is appended to `out`.
  // Bytes produced here leave at the rate line() had before the call.
  void receive(uint8_t byte, Bytes& out, PcLine pc = {});
  void receive(const Bytes& bytes, Bytes& out, PcLine pc = {});
  LineRate line() const { return rate_; }
  bool lineDropped() const { return stage_ == Stage::Dropped; }

  // The bootstrap as loaded by the last boot.
  const Bytes& loadedBootstrap() const { return ram_; }
  int sessions() const { return sessions_; }
  // Every command the bootstrap took in this session, as it came off the
  // line: a silenced handset takes none, bytes lost to a wrong rate are not in.
  const std::vector<TakenCommand>& commandsTaken() const { return taken_; }

 private:
  using Handler = void (HandsetModel::*)(Bytes& out);

  void say(const std::string& text) const;
  // Waits for `count` bytes from the PC, then calls `next`.
  void await(size_t count, Handler next, Bytes& out);
  // Enters one occurrence of `step`; false when a fault silences it.
  bool enter(Step step);
  // Sends reply byte `position` of the current step: `right`, or a wrong
  // byte or none when a fault says so. Returns the byte sent, or -1.
  int reply(Step step, int position, uint8_t right, Bytes& out);
  // Sends a data block and its checksum, answering the request whose
  // parameters are in params_, and commits the block faults.
  void sendBlock(const uint8_t* data, size_t count, Bytes& out);
  void refuse(const std::string& why);

  // Boot ROM (boot_rom.cpp).
  void onWakeUpByte(uint8_t byte, Bytes& out);
  void onConfiguration(Bytes& out);
  void onRecordHeader(Bytes& out);
  void onAddressRecord(Bytes& out);
  void onDataRecord(Bytes& out);
  void onStartRecord(Bytes& out);
  void onGoAhead(uint8_t byte, Bytes& out);

  // Bootstrap (bootstrap_commands.cpp, nand_commands.cpp).
  void onCommand(uint8_t command, Bytes& out);
  void onSpeedParameters(Bytes& out);
  void onReadParameters(Bytes& out);
  void onEraseParameters(Bytes& out);
  void onEraseAddress(Bytes& out);
  void onSwitchOff(Bytes& out);
  void onNandSelector(Bytes& out);
  void onNandPathLength(Bytes& out);
  void onNandPath(Bytes& out);
  void onNandFileCount(Bytes& out);
  void onNandEntry(Bytes& out);
  // The status of the next NAND file request: `found`, or a fault's byte.
  uint8_t nandStatus(uint8_t found);

  HandsetSetup setup_;
  NorFlash flash_;
  NandStore nand_;
  std::function<void(const std::string&)> log_;

  Stage stage_ = Stage::Off;
  LineRate rate_;
  int sessions_ = 0;

  // Bytes being gathered for the current record or command.
  Bytes params_;
  size_t need_ = 0;
  Handler next_ = nullptr;
  // Bytes are being lost to a rate or parity the handset does not listen at.
  bool losing_ = false;

  // Boot ROM state of this session.
  uint32_t address_ = 0;       // where the next data record goes
  uint32_t startAddress_ = 0;  // the last address record
  bool haveAddress_ = false;
  bool registerSet_ = false;
  int dataRecords_ = 0;
  Bytes ram_;

  // Bootstrap state and the counts the faults go by, for this session.
  std::vector<TakenCommand> taken_;
  std::array<int, kStepCount> occurrences_{};
  int blocks_ = 0;  // every data block sent
  // The block faults' count: distinct blocks, and reads of the current one.
  int block_ = -1;
  int blockReads_ = 0;
  Bytes blockRequest_;
  int eraseCommands_ = 0;
  int nandRequests_ = 0;
  uint32_t nandFilesLeft_ = 0;
  uint64_t noiseState_ = 0;
};

// The rate a row of speed parameters (fraction, then a big-endian 16-bit
// value) gives the handset's UART: 812500 / ((65536 - value) + fraction / 256),
// rounded down, taken as the standard rate it lies within 1 % of.
uint32_t SpeedRowRate(uint8_t fraction, uint8_t high, uint8_t low);

// "C0 C7", at most `limit` bytes and then "... (+n)".
std::string HexBytes(const uint8_t* data, size_t count, size_t limit = 16);

}  // namespace sim
