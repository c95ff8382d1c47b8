// Bounded reading of the description files' line-oriented text. Every step
// stays inside the data: a position never passes its end, and a value that
// runs to the end of the data or to a bare LF is refused, not read on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct TextScan {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// True when `keyword`, whole, stands at the current position.
bool AtKeyword(const TextScan& scan, std::string_view keyword);

// Moves past the next LF, or to the end of the data when there is none.
void SkipThroughLf(TextScan& scan);

// Between blocks, a line that starts with "#" (a comment) or CR (an empty
// line) is skipped through its LF. Returns true when a line was skipped.
bool SkipCommentOrEmptyLine(TextScan& scan);

// Moves by `count` bytes, stopping at the end of the data.
void Advance(TextScan& scan, size_t count);

// Steps over a bare keyword and its line end (two bytes, whatever they are).
void StepOverKeywordLine(TextScan& scan, std::string_view keyword);

// Takes the value from the current position up to the line's CR and moves
// past the CR LF. Returns false, and leaves the position unchanged, when an
// LF or the end of the data comes before any CR.
bool TakeLineValue(TextScan& scan, std::string_view& value);

// The decimal number at the start of `text` as the standard atoi reads it
// (leading white space, an optional sign, digits up to the first other byte,
// no digits giving 0), saturated at the 64-bit limits instead of overflowing.
int64_t DecimalValue(std::string_view text);

// The low 32 bits of a number, as a signed value.
int32_t LowBits32(int64_t value);
