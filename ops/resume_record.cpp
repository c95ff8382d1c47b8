/*
 * Reads, writes and checks the key=value record that sits beside a NOR dump's output.
 * ResumeRecordText writes the five keys in a fixed order, and ParseResumeRecord takes them back in
 * any order. ReadResumeRecord caps the file's size before it parses. WriteResumeRecord writes
 * "<record>.new" and renames it over the record, so a reader finds either the old text or the new.
 * NorResumeHolds ties a record to its output: the record on disk must equal the given one, and the
 * output's length must equal keptBytes().
 */
#include "ops/resume_record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/files.h"

namespace {

constexpr const char* kRecordSuffix = ".resume";
constexpr const char* kTemporarySuffix = ".new";

constexpr const char* kStartKey = "start_sector";
constexpr const char* kEndKey = "end_sector";
constexpr const char* kAtStartKey = "output_bytes_at_start";
constexpr const char* kBlocksKey = "blocks_written";
constexpr const char* kFlashIdKey = "flash_id";
constexpr int kKeyCount = 5;
// A record is a few short lines; anything longer is not one.
constexpr std::streamsize kMostRecordBytes = 4096;

// A decimal number without sign that fits `most`.
bool parseNumber(const std::string& text, uint64_t most, uint64_t* value) {
  // Empty text is rejected. No uint64_t has more than 20 decimal digits, so longer text can only
  // overflow.
  if (text.empty() || text.size() > 20) return false;
  uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // This rejects exactly the digits that would make n * 10 + digit exceed `most`. With most =
    // INT32_MAX (2147483647) and n = 214748364, digit 8 gives (2147483639) / 10 = 214748363 < n,
    // so it is rejected. Digit 7 gives 214748364, which is not less than n, so 2147483647 is
    // accepted.
    if (n > (most - digit) / 10) return false;
    n = n * 10 + digit;
  }
  *value = n;
  return true;
}

// Takes exactly two hex digits in either case, so "8a" and "8A" both give 0x8A. Any other
// character fails.
bool parseHexByte(const std::string& text, uint8_t* value) {
  if (text.size() != 2) return false;
  unsigned n = 0;
  for (const char c : text) {
    n <<= 4;
    if (c >= '0' && c <= '9') n |= static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') n |= static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') n |= static_cast<unsigned>(c - 'a' + 10);
    else return false;
  }
  *value = static_cast<uint8_t>(n);
  return true;
}

}  // namespace

std::string ResumeRecordPath(const std::string& output) { return output + kRecordSuffix; }

std::string ResumeRecordText(const ResumeRecord& record) {
  char flashId[8];
  // Each byte prints as two upper-case hex digits, so the text is always five characters, such as
  // "89:18". That is the shape the parser checks for the flash_id key.
  std::snprintf(flashId, sizeof flashId, "%02X:%02X", record.manufacturerId, record.deviceId);
  std::ostringstream text;
  text << kStartKey << '=' << record.startSector << '\n'
       << kEndKey << '=' << record.endSector << '\n'
       << kAtStartKey << '=' << record.outputBytesAtStart << '\n'
       << kBlocksKey << '=' << record.blocksWritten << '\n'
       << kFlashIdKey << '=' << flashId << '\n';
  return text.str();
}

bool ParseResumeRecord(const std::string& text, ResumeRecord* record) {
  ResumeRecord parsed;
  int seen = 0;
  // Indexed by `which`, so a key that appears a second time makes the parse fail.
  bool keys[kKeyCount] = {};
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Lines ending in CRLF parse the same as lines ending in LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    uint64_t n = 0;
    // An unknown key leaves `which` at -1 and `ok` false. The `!ok` test then returns before
    // keys[-1] is ever read.
    int which = -1;
    bool ok = false;
    if (key == kStartKey) {
      which = 0;
      // The INT32_MAX bound keeps the cast to int32_t exact.
      ok = parseNumber(value, INT32_MAX, &n);
      parsed.startSector = static_cast<int32_t>(n);
    } else if (key == kEndKey) {
      which = 1;
      ok = parseNumber(value, INT32_MAX, &n);
      parsed.endSector = static_cast<int32_t>(n);
    } else if (key == kAtStartKey) {
      which = 2;
      ok = parseNumber(value, UINT64_MAX / 2, &parsed.outputBytesAtStart);
    } else if (key == kBlocksKey) {
      which = 3;
      ok = parseNumber(value, UINT32_MAX, &n);
      parsed.blocksWritten = static_cast<uint32_t>(n);
    } else if (key == kFlashIdKey) {
      which = 4;
      ok = value.size() == 5 && value[2] == ':' &&
           parseHexByte(value.substr(0, 2), &parsed.manufacturerId) &&
           parseHexByte(value.substr(3, 2), &parsed.deviceId);
    }
    if (!ok || keys[which]) return false;
    keys[which] = true;
    ++seen;
  }
  // Duplicates have already returned false, so five counted lines means each key came exactly
  // once.
  if (seen != kKeyCount) return false;
  *record = parsed;
  return true;
}

bool ReadResumeRecord(const std::string& output, ResumeRecord* record) {
  std::ifstream in(ResumeRecordPath(output), std::ios::binary);
  if (!in) return false;
  // The buffer holds one byte more than the cap, so that a file longer than 4096 bytes shows
  // itself as got == 4097.
  std::string text(static_cast<size_t>(kMostRecordBytes) + 1, '\0');
  in.read(text.data(), kMostRecordBytes + 1);
  const std::streamsize got = in.gcount();
  if (got > kMostRecordBytes) return false;
  // A shorter file leaves got below the buffer's size; the unread zero bytes are cut off here.
  text.resize(static_cast<size_t>(got));
  return ParseResumeRecord(text, record);
}

bool WriteResumeRecord(const std::string& output, const ResumeRecord& record) {
  const std::string path = ResumeRecordPath(output);
  const std::string fresh = path + kTemporarySuffix;
  {
    // trunc overwrites any ".new" file left by an earlier failed write.
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << ResumeRecordText(record);
    out.flush();
    // Flushing before the state check catches a failed write while the record itself is still
    // untouched. The stream closes at the end of this block, before the rename.
    if (!out) return false;
  }
  std::error_code error;
  // The error_code overload reports failure instead of throwing, and the rename replaces any
  // existing record.
  std::filesystem::rename(fresh, path, error);
  if (!error) return true;
  // When the rename fails, the temporary file is dropped (the result of that is ignored) and the
  // old record stays.
  std::filesystem::remove(fresh, error);
  return false;
}

void RemoveResumeRecord(const std::string& output) {
  std::error_code ignored;
  // A record that does not exist is not an error.
  std::filesystem::remove(ResumeRecordPath(output), ignored);
}

bool NorResumeHolds(const NorResume& resume) {
  ResumeRecord onDisk;
  uint64_t length = 0;
  // The output's length is looked at only after the record has been read and matches.
  return ReadResumeRecord(resume.output, &onDisk) && onDisk == resume.record &&
         FileLength(resume.output.c_str(), &length) && length == resume.record.keptBytes();
}
