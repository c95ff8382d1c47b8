/*
 * Builds the refusal text for a sector range whose start would pass its end and shows it through
 * MessagePopup from app/ui.h.
 */
#include "app/invalid_range.h"

#include "app/ui.h"
#include "base/flash_map.h"

namespace {

constexpr const char* kInvalidTitle = "ERROR";
constexpr const char* kInvalidText = "Invalid value";

}  // namespace

// Start field 12 against end 9 gives "Invalid value", then "Start sector: 12 is after the end
// sector (9); it may be 0 to 9." An end value may run from the start up to kLastSector.
std::string InvalidRangeText(const RangeFieldNames& names, bool isStart, int value, int other) {
  const std::string field = isStart ? names.start : names.end;
  const std::string otherField = isStart ? names.endInText : names.startInText;
  const std::string low = std::to_string(isStart ? 0 : other);
  const std::string high = std::to_string(isStart ? other : kLastSector);
  return std::string(kInvalidText) + "\n" + field + ": " + std::to_string(value) + " is " +
         (isStart ? "after " : "before ") + otherField + " (" + std::to_string(other) +
         "); it may be " + low + " to " + high + ".";
}

void ShowInvalidRange(const RangeFieldNames& names, bool isStart, int value, int other) {
  MessagePopup(kInvalidTitle, InvalidRangeText(names, isStart, value, other).c_str());
}
