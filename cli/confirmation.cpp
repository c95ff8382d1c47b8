/*
 * Builds the questions the destructive commands ask and reads the operator's answer through the
 * console layer. ConfirmedOnTerminal asks only when an operator may be at stdin, and accepts only
 * a yes. It turns Ctrl-C into a stop that ends the run before the port is opened.
 */
#include "cli/confirmation.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>

#include "base/flash_map.h"
#include "base/result.h"
#include "cli/event_stream.h"
#include "cli/operation_runner.h"
#include "platform/console.h"

namespace {

constexpr uint32_t kKiB = 1024;
constexpr const char* kStoppedText = "Stopped: nothing was sent to the handset.";

// Ctrl-C while the question waits: the run ends as a stop, before the port
// is opened.
[[noreturn]] void EndStoppedQuestion() {
  std::fprintf(stderr, "\n%s\n", kStoppedText);
  if (GlobalCliOptions().json) {
    WriteJsonLine(stdout, {{"kind", RESULT_STOPPED}, {"code", 0}, {"message", kStoppedText}});
  }
  throw CLI::RuntimeError(kExitStopped);
}

}  // namespace

std::string EraseQuestion(int32_t start, int32_t end) {
  const uint32_t first = SectorOffset(start);
  // The end sector's own size is added because its offset marks its start. Example: sectors 0..1
  // give flash 0x000000..0x01FFFF, address 0x02000000..0x0201FFFF, 128 KiB.
  const uint32_t bytes = SectorOffset(end) + SectorBytes(end) - first;
  char text[256];
  std::snprintf(text, sizeof text,
                "Erase NOR sectors %d..%d (flash 0x%06X..0x%06X, address 0x%08X..0x%08X, %u KiB) of the "
                "handset? What they hold is lost.",
                start, end, first, first + bytes - 1, kFlashBase + first, kFlashBase + first + bytes - 1,
                bytes / kKiB);
  return text;
}

std::string FormatQuestion() {
  return "Erase the whole NAND file-system volume of the handset? Every file on it is lost.";
}

bool IsYes(const std::string& answer) {
  std::string word;
  for (const char c : answer) {
    // Blanks are dropped wherever they stand, not only around the word, so "y e s" also counts as
    // yes.
    if (!std::isspace(static_cast<unsigned char>(c))) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word == "y" || word == "yes";
}

bool ConfirmedOnTerminal(const std::string& question) {
  if (!ConsoleInputMayBeOperator()) return true;
  std::string answer;
  switch (ConsoleAsk(question + " [y/N] ", answer)) {
    case ConsoleAnswer::Line:
      return IsYes(answer);
    case ConsoleAnswer::EndOfInput:
      return false;
    case ConsoleAnswer::Stopped:
      EndStoppedQuestion();
  }
  // Reached only by an answer outside the three handled cases, and it counts as a no.
  return false;
}
