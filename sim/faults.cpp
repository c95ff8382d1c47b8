/*
 * Turns the command-line fault forms into a Faults value and gives each step its name. Each parser
 * splits its text at colons and checks the number of parts. It reads decimal counts with
 * parseCount and bytes with ParseHexByte, and writes its results only once every part has parsed;
 * otherwise it sets `error`. ParseStep finds a step by its name or, for a bootstrap command, by
 * its command byte, both from one table.
 */
#include "sim/faults.h"

#include <cctype>
#include <cstdlib>

namespace sim {

namespace {

struct StepInfo {
  Step step;
  const char* name;
  int command;  // the command byte, or -1 for the boot steps
};

// The rows follow the order of Step, because StepName indexes this table by the enum's value, so a
// row out of place would give another step's name. The boot steps carry -1, which no byte from 0
// to 255 equals, so ParseStep finds them by name only.
constexpr StepInfo kSteps[kStepCount] = {
    {Step::Wakeup, "wakeup", -1},       {Step::Start, "start", -1},
    {Step::FlashId, "flash-id", -1},    {Step::Gpio, "gpio", 0xEB},
    {Step::Speed, "speed", 0xE0},       {Step::Confirm, "confirm", 0xE9},
    {Step::Pmu, "pmu", 0xEF},           {Step::Read, "read", 0xE6},
    {Step::Erase, "erase", 0xE4},       {Step::NandErase, "nand-erase", 0xEC},
    {Step::NandFile, "nand-file", 0xED}, {Step::NandPath, "nand-path", 0xEE},
    {Step::NandAll, "nand-all", 0x1E},  {Step::SwitchOff, "switch-off", 0xE8},
};

// There is always at least one part: "" gives {""} and "a::b" gives {"a", "", "b"}. Callers can
// therefore read parts[0] without a size check, and an empty part fails its later parse.
std::vector<std::string> splitColons(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool parseCount(const std::string& text, int& value) {
  // Only digits are accepted, so there is no sign, and at most nine of them keeps the value below
  // 10^9, which atoi fits into an int.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  value = std::atoi(text.c_str());
  return true;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

const char* StepName(Step step) { return kSteps[static_cast<int>(step)].name; }

bool ParseHexByte(const std::string& text, uint8_t& value) {
  std::string digits = lower(text);
  // Lowering first lets "0X" match as well as "0x". "0x" alone leaves nothing and fails, and "123"
  // fails for having three digits.
  if (digits.rfind("0x", 0) == 0) digits = digits.substr(2);
  if (digits.empty() || digits.size() > 2) return false;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  value = static_cast<uint8_t>(std::strtoul(digits.c_str(), nullptr, 16));
  return true;
}

bool ParseBytePair(const std::string& text, uint8_t& first, uint8_t& second) {
  const std::vector<std::string> parts = splitColons(text);
  return parts.size() == 2 && ParseHexByte(parts[0], first) && ParseHexByte(parts[1], second);
}

// Names are tried first, ignoring case. Only text that is no name is read as a byte, so "E6" or
// "0xe6" gives Read. A byte that belongs to no command gives nullopt.
std::optional<Step> ParseStep(const std::string& text) {
  const std::string name = lower(text);
  for (const StepInfo& info : kSteps) {
    if (name == info.name) return info.step;
  }
  uint8_t command = 0;
  if (!ParseHexByte(text, command)) return std::nullopt;
  for (const StepInfo& info : kSteps) {
    if (info.command == command) return info.step;
  }
  return std::nullopt;
}

bool ParseSilentFrom(const std::string& text, Faults& faults, std::string& error) {
  const std::vector<std::string> parts = splitColons(text);
  // parts[0] exists even for empty text. Without ":N" the occurrence stays 0, so the handset is
  // silent from the step's first occurrence.
  const std::optional<Step> step = ParseStep(parts[0]);
  int occurrence = 0;
  if (!step || parts.size() > 2 || (parts.size() == 2 && !parseCount(parts[1], occurrence))) {
    error = "expected STEP[:N], STEP a step name or command byte, N an occurrence from 0";
    return false;
  }
  faults.silentFrom = step;
  faults.silentOccurrence = occurrence;
  return true;
}

namespace {

// STEP[:POS[:TIMES[:FROM]]] of a wrong or a missing reply byte.
bool parseReplyFault(const std::string& text, bool leftOut, Faults& faults, std::string& error) {
  const std::vector<std::string> parts = splitColons(text);
  AckFault fault;
  fault.leftOut = leftOut;
  const std::optional<Step> step = ParseStep(parts[0]);
  // Wakeup is not accepted here. Parts left out keep AckFault's defaults, so "read" alone hits
  // reply byte 0 of every read.
  bool ok = step.has_value() && step != Step::Wakeup && parts.size() <= 4;
  if (ok) fault.step = *step;
  if (ok && parts.size() >= 2) ok = parseCount(parts[1], fault.position);
  if (ok && parts.size() >= 3) ok = parseCount(parts[2], fault.times);
  if (ok && parts.size() == 4) ok = parseCount(parts[3], fault.from);
  if (!ok) {
    error = "expected STEP[:POS[:TIMES[:FROM]]], STEP a step name or command byte";
    return false;
  }
  // Each call adds one more entry, so several faults can be set at once.
  faults.badAcks.push_back(fault);
  return true;
}

}  // namespace

bool ParseBadAck(const std::string& text, Faults& faults, std::string& error) {
  return parseReplyFault(text, false, faults, error);
}

bool ParseNoReply(const std::string& text, Faults& faults, std::string& error) {
  return parseReplyFault(text, true, faults, error);
}

bool ParseEraseStatus(const std::string& text, Faults& faults, std::string& error) {
  const std::vector<std::string> parts = splitColons(text);
  int sector = 0;
  uint8_t status = 0;
  // "5:F3" maps sector 5 to status 0xF3, and a later form for the same sector overwrites it.
  if (parts.size() != 2 || !parseCount(parts[0], sector) || !ParseHexByte(parts[1], status)) {
    error = "expected SECTOR:BYTE, e.g. 5:F3";
    return false;
  }
  faults.eraseStatus[sector] = status;
  return true;
}

bool ParseNandStatus(const std::string& text, Faults& faults, std::string& error) {
  const std::vector<std::string> parts = splitColons(text);
  uint8_t status = 0;
  int request = -1;
  if (parts.size() > 2 || !ParseHexByte(parts[0], status) ||
      (parts.size() == 2 && !parseCount(parts[1], request))) {
    error = "expected BYTE[:K], e.g. 0E or 07:1";
    return false;
  }
  faults.nandStatus = status;
  faults.nandStatusRequest = request;
  return true;
}

bool ParseBlockFault(const std::string& text, int& block, int& times, std::string& error) {
  const std::vector<std::string> parts = splitColons(text);
  int k = 0;
  // n stays -1 when ":TIMES" is absent, meaning every read of block K; "3:1" gives block 3 and
  // times 1.
  int n = -1;
  if (parts.size() > 2 || !parseCount(parts[0], k) || (parts.size() == 2 && !parseCount(parts[1], n))) {
    error = "expected K[:TIMES], e.g. 3 or 3:1";
    return false;
  }
  block = k;
  times = n;
  return true;
}

}  // namespace sim
