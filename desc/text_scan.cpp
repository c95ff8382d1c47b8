/*
 * Implements the bounded text reader: each helper moves one TextScan's pos forward and clamps it
 * at size, so parsers chain AtKeyword tests with Advance, StepOverKeywordLine or TakeLineValue to
 * walk keyword lines in order. DecimalValue and LowBits32 turn a taken value into a number.
 */
#include "desc/text_scan.h"

#include <cstring>
#include <limits>

namespace {

constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';
// A line end is always stepped over as two bytes, CR then LF.
constexpr size_t kLineEndBytes = 2;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool AtKeyword(const TextScan& scan, std::string_view keyword) {
  // Testing pos > size first keeps size - pos from wrapping.
  if (scan.pos > scan.size || scan.size - scan.pos < keyword.size()) return false;
  return std::memcmp(scan.data + scan.pos, keyword.data(), keyword.size()) == 0;
}

void SkipThroughLf(TextScan& scan) {
  while (scan.pos < scan.size && scan.data[scan.pos] != kLf) ++scan.pos;
  Advance(scan, 1);
}

bool SkipCommentOrEmptyLine(TextScan& scan) {
  if (scan.pos >= scan.size) return false;
  const uint8_t first = scan.data[scan.pos];
  if (first != '#' && first != '\r') return false;
  SkipThroughLf(scan);
  return true;
}

void Advance(TextScan& scan, size_t count) {
  // Clamping once the remaining bytes are no more than count also keeps pos + count from
  // overflowing.
  scan.pos = (scan.pos >= scan.size || scan.size - scan.pos <= count) ? scan.size : scan.pos + count;
}

void StepOverKeywordLine(TextScan& scan, std::string_view keyword) {
  Advance(scan, keyword.size() + kLineEndBytes);
}

bool TakeLineValue(TextScan& scan, std::string_view& value) {
  size_t end = scan.pos;
  while (end < scan.size && scan.data[end] != kCr && scan.data[end] != kLf) ++end;
  // The CR is required; the two bytes then stepped over are the CR and whatever byte follows it.
  if (end >= scan.size || scan.data[end] != kCr) return false;
  value = std::string_view(reinterpret_cast<const char*>(scan.data + scan.pos), end - scan.pos);
  scan.pos = end;
  Advance(scan, kLineEndBytes);
  return true;
}

int64_t DecimalValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Gathered as a negative number so that the most negative value fits too.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Digits are subtracted, so " -42x" gives -4, then -42, and stops at x; the bound relies on
    // division truncating toward zero, and once saturated, later digits keep kMin.
    if (value < (kMin + digit) / 10) {
      value = kMin;
    } else {
      value = value * 10 - digit;
    }
  }
  if (negative) return value;
  return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

int32_t LowBits32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
