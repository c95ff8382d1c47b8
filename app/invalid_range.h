// The "ERROR" / "Invalid value" pop-up of a sector range whose start would
// pass its end: the title and first line the operator knows, then which
// field was refused and the values it may take.
#pragma once

#include <string>

// The names a range's two fields go by in the words.
struct RangeFieldNames {
  const char* start;  // the field's name: "Start sector"
  const char* end;
  const char* startInText;  // the field named in a sentence: "the start sector"
  const char* endInText;
};

inline constexpr RangeFieldNames kDumpRangeNames{"Start sector", "End sector", "the start sector",
                                                 "the end sector"};
inline constexpr RangeFieldNames kEraseRangeNames{"From sector", "To sector", "the first sector",
                                                  "the last sector"};

// The pop-up's text when `value` was typed into the start field (`isStart`)
// or the end field while the other field holds `other`.
std::string InvalidRangeText(const RangeFieldNames& names, bool isStart, int value, int other);

// Shows that pop-up, titled "ERROR".
void ShowInvalidRange(const RangeFieldNames& names, bool isStart, int value, int other);
