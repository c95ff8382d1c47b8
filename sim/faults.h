// The steps of the handset's side of the exchange, and the faults the
// simulated handset can be told to commit at them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What the handset answers, in the order an operation meets them. The boot
// ROM's announcement, the started bootstrap's report and the flash identity
// come first; every other step is one command of the running bootstrap.
enum class Step {
  Wakeup,     // 0xBE announcements of the boot ROM
  Start,      // 44 A0 and three bytes: the bootstrap runs
  FlashId,    // C2, manufacturer, device
  Gpio,       // EB
  Speed,      // E0
  Confirm,    // E9
  Pmu,        // EF
  Read,       // E6
  Erase,      // E4 (and the shorter E2, E3)
  NandErase,  // EC
  NandFile,   // ED: a NAND file by selector
  NandPath,   // EE: a NAND file by path
  NandAll,    // 1E: every described NAND file
  SwitchOff,  // E8
};
inline constexpr int kStepCount = static_cast<int>(Step::SwitchOff) + 1;

// "read", "flash-id", ...
const char* StepName(Step step);
// A step by its name or, for a command, by its byte in hexadecimal ("E6", "0xE6").
std::optional<Step> ParseStep(const std::string& text);

// The handset sends a wrong byte in place of reply byte `position` of `step`
// (0 the acknowledge, then the later reply bytes the PC checks), or leaves
// the byte out, for `times` occurrences of the step in a session from
// occurrence `from` on (every one from there when `times` is negative).
struct AckFault {
  Step step = Step::Read;
  int position = 0;
  int times = -1;
  int from = 0;
  bool leftOut = false;
};

struct Faults {
  // Bytes of line noise sent before every 0xBE announcement.
  int noiseBytes = 0;
  // The announcements hold the noise only, never 0xBE: a line that streams
  // bytes without end and never answers.
  bool noiseOnly = false;
  // The handset goes silent at occurrence `silentOccurrence` (from 0) of
  // this step in a session, and stays so until it is switched off.
  std::optional<Step> silentFrom;
  int silentOccurrence = 0;
  std::vector<AckFault> badAcks;
  // Data blocks (reads and NAND files) are counted from 0 in each session.
  // For the two block faults, a request equal to the one just before it is
  // a new read of the same block; they hit its first `...Times` reads (every
  // read when negative). The drop counts every block sent.
  int badChecksumBlock = -1;  // a wrong checksum after the block's bytes
  int badChecksumTimes = -1;
  // Stray bytes (0xC0, which looks like an acknowledge) that follow every
  // wrong checksum, as a line that garbles a block may also add bytes.
  int strayAfterBadChecksum = 0;
  int cutBlock = -1;  // half the block's bytes, then nothing
  int cutBlockTimes = -1;
  int dropAfterBlock = -1;
  // The sector erase command with this number in a session (from 0) is
  // refused with 0xC1: the handset cannot know the sector before it accepts.
  int refuseEraseCommand = -1;
  // Sector number -> erase status byte sent instead of 0xF6 (not erased).
  std::map<int, uint8_t> eraseStatus;
  // Status byte sent instead of 0x21 for NAND file request `nandStatusRequest`
  // of a session (every request when negative).
  std::optional<uint8_t> nandStatus;
  int nandStatusRequest = -1;
};

// Parsers of the command-line forms; each returns false, with a reason in
// `error`, when the text does not parse.
//   STEP[:N]                   silent from occurrence N of STEP
//   STEP[:POS[:TIMES[:FROM]]]  wrong or missing reply byte
//   SECTOR:BYTE           erase status
//   BYTE[:K]              NAND status
//   K[:TIMES]             a block fault on block K, its first TIMES reads
bool ParseSilentFrom(const std::string& text, Faults& faults, std::string& error);
bool ParseBadAck(const std::string& text, Faults& faults, std::string& error);
bool ParseNoReply(const std::string& text, Faults& faults, std::string& error);
bool ParseEraseStatus(const std::string& text, Faults& faults, std::string& error);
bool ParseNandStatus(const std::string& text, Faults& faults, std::string& error);
bool ParseBlockFault(const std::string& text, int& block, int& times, std::string& error);
// "0x89", "89" (hexadecimal) -> byte.
bool ParseHexByte(const std::string& text, uint8_t& value);
// "0x89:0x18" -> two bytes.
bool ParseBytePair(const std::string& text, uint8_t& first, uint8_t& second);

}  // namespace sim
