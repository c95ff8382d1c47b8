/*
 * Places a simulated handset model behind a ScriptedPort so that the model answers each write of
 * the PC, then turns the model's log of taken commands into the forms tests compare. Those forms
 * are the command bytes in order, counts per command, the start address of each read, erase
 * requests and NAND requests. Parameters are decoded at fixed offsets as big-endian 32-bit fields,
 * and a command whose parameters are too short for its field is left out.
 */
#include "support/scripted_handset.h"

#include <utility>

#include "platform/serial.h"

namespace {

constexpr uint8_t kRead = 0xE6;
constexpr uint8_t kSectorErase = 0xE4;
constexpr uint8_t kNandFile = 0xED;
constexpr uint8_t kNandPath = 0xEE;
constexpr uint8_t kNandAll = 0x1E;
// What the PC sends after each command byte.
constexpr size_t kReadParameterBytes = 8;  // length, address
constexpr size_t kEraseParameterBytes = 9;  // lead byte, size, address
constexpr size_t kNameFieldBytes = 512;
constexpr size_t kDescribedEntryBytes = kNameFieldBytes + 4;  // name field, size
constexpr size_t kFileCountBytes = 4;

// The caller checks that at + 3 lies within bytes; bytes 00 01 02 03 at `at` give 0x00010203.
uint32_t bigEndian32(const sim::Bytes& bytes, size_t at) {
  return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
         (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

}  // namespace

void PlaceBehind(ScriptedPort& port, sim::HandsetModel& model, std::function<void()> afterWrite) {
  if (!model.poweredOn()) model.powerOn();
  port.handset(model.announcement());
  // The responder keeps port and model by reference, so both must outlive every write the port
  // answers.
  port.respondWith([&port, &model, afterWrite = std::move(afterWrite)](const Bytes& written, Bytes& reply) {
    const LineSettings& settings = port.settings();
    // The model is told the line only while the port is open: baud as given, and parity 1 for even
    // and 0 for any other; a closed port passes a default PcLine.
    const sim::PcLine pc = port.isOpen() ? sim::PcLine{static_cast<uint32_t>(settings.baud),
                                                       settings.parity == kParityEven ? 1 : 0}
                                         : sim::PcLine{};
    model.receive(written, reply, pc);
    if (afterWrite) afterWrite();
  });
}

std::vector<uint8_t> CommandBytes(const sim::HandsetModel& model) {
  std::vector<uint8_t> bytes;
  for (const sim::TakenCommand& taken : model.commandsTaken()) bytes.push_back(taken.command);
  return bytes;
}

int CommandCount(const sim::HandsetModel& model, uint8_t command) {
  int count = 0;
  for (const sim::TakenCommand& taken : model.commandsTaken()) count += taken.command == command;
  return count;
}

std::vector<uint32_t> ReadAddresses(const sim::HandsetModel& model) {
  std::vector<uint32_t> addresses;
  for (const sim::TakenCommand& taken : model.commandsTaken()) {
    // The length sits in bytes 0 to 3 and the address in bytes 4 to 7, so only the second field is
    // read.
    if (taken.command == kRead && taken.parameters.size() >= kReadParameterBytes) {
      addresses.push_back(bigEndian32(taken.parameters, 4));
    }
  }
  return addresses;
}

std::vector<EraseRequest> EraseRequests(const sim::HandsetModel& model) {
  std::vector<EraseRequest> erases;
  for (const sim::TakenCommand& taken : model.commandsTaken()) {
    if (taken.command == kSectorErase && taken.parameters.size() >= kEraseParameterBytes) {
      // The size sits in bytes 1 to 4 after the lead byte and the address in bytes 5 to 8;
      // EraseRequest takes the address first.
      erases.push_back({bigEndian32(taken.parameters, 5), bigEndian32(taken.parameters, 1)});
    }
  }
  return erases;
}

std::vector<std::string> NandRequests(const sim::HandsetModel& model) {
  std::vector<std::string> requests;
  for (const sim::TakenCommand& taken : model.commandsTaken()) {
    const sim::Bytes& p = taken.parameters;
    if (taken.command == kNandFile && !p.empty()) {
      requests.push_back("file " + std::to_string(p[0]));
    } else if (taken.command == kNandPath && !p.empty() && p.size() >= 1u + p[0]) {
      requests.push_back("path " + std::string(p.begin() + 1, p.begin() + 1 + p[0]));
    } else if (taken.command == kNandAll) {
      // Skips the file count, then reads one name per 516-byte entry, stopping at the first zero
      // within its 512-byte field; the size field and any trailing partial entry are ignored. With
      // 4 + 2 × 516 = 1036 parameter bytes, two names are reported.
      for (size_t at = kFileCountBytes; at + kDescribedEntryBytes <= p.size(); at += kDescribedEntryBytes) {
        size_t length = 0;
        while (length < kNameFieldBytes && p[at + length] != 0) ++length;
        requests.push_back("all " + std::string(p.begin() + static_cast<long>(at),
                                                p.begin() + static_cast<long>(at + length)));
      }
    }
  }
  return requests;
}
