/*
 * Builds and asks the questions shown before a NOR erase or a NAND format. The erase question
 * names the sectors through SectorRangeText and says "whole" only for sectors 0 to
 * kWholeFlashLastSector. Both questions go through Ask to ConfirmPopup with a title and an answer
 * label, and the popup's choice is returned as is.
 */
#include "app/confirm_destruction.h"

#include "app/figures_text.h"
#include "base/flash_map.h"
#include "app/ui.h"

namespace {

constexpr const char* kEraseTitle = "Erase NOR flash?";
constexpr const char* kEraseAnswer = "Erase";
constexpr const char* kFormatTitle = "Format NAND?";
constexpr const char* kFormatQuestion =
    "This erases the whole NAND volume: every file of the handset's file system is lost.\n\n"
    "Format the NAND volume?";
constexpr const char* kFormatAnswer = "Format";

bool Ask(const char* title, const std::string& question, const char* answer) {
  return ConfirmPopup(title, question.c_str(), answer);
}

}  // namespace

std::string EraseQuestion(int32_t firstSector, int32_t lastSector) {
  // Any other range is worded as a partial erase. For example, 0 to 5 reads "This erases NOR
  // flash" followed by that range's text.
  const bool whole = firstSector == 0 && lastSector == kWholeFlashLastSector;
  return std::string(whole ? "This erases the whole NOR flash:\n" : "This erases NOR flash\n") +
         SectorRangeText(firstSector, lastSector) +
         ".\n\nWhat they hold, the handset's firmware among it, is lost.\nErase them?";
}

bool ConfirmNorErase(int32_t firstSector, int32_t lastSector) {
  return Ask(kEraseTitle, EraseQuestion(firstSector, lastSector), kEraseAnswer);
}

bool ConfirmNandFormat() { return Ask(kFormatTitle, kFormatQuestion, kFormatAnswer); }
