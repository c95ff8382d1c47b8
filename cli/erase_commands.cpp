// erase-nor and format-nand: the two operations of the erase panel.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli/operation_commands.h"
#include "cli/operation_runner.h"
#include "base/flash_map.h"
#include "cli/confirmation.h"
#include "ops/settings_check.h"

namespace {

// With --all the range always starts at sector 0 and ends at kWholeFlashLastSector; the help gives
// 267 there, against 269 for a range given by hand.
constexpr int32_t kWholeFlashFirstSector = 0;
// Stored in v_EraseMode beside the two sector bounds.
constexpr int32_t kEraseModeWholeFlash = 0;
constexpr int32_t kEraseModeRange = 1;

// Filled by CLI11 during the parse. The option pointers let EraseNor tell a given --start 0 from
// the default 0.
struct EraseChoice {
  int start = 0;
  int end = 0;
  bool all = false;
  bool yes = false;
  CLI::Option* startOption = nullptr;
  CLI::Option* endOption = nullptr;
};

// Code 0 and no plain words. RefuseBeforeBoot throws, so a declined prompt exits 1, and with
// --json the object is reported as refused.
[[noreturn]] void Decline() {
  RefuseBeforeBoot(0, "Not confirmed: nothing was sent to the handset.", "");
}

void EraseNor(const EraseChoice& choice) {
  const bool range = choice.startOption->count() > 0 || choice.endOption->count() > 0;
  // Equality catches both wrong cases: neither form given (false == false), and --all with a
  // bound, which the parser also rejects.
  if (choice.all == range) RefuseArgument("Give either --start and --end, or --all.");
  // Only one bound given, e.g. --start 5 alone.
  if (range && (choice.startOption->count() == 0 || choice.endOption->count() == 0)) {
    RefuseArgument("A sector range needs both --start and --end.");
  }
  DownloadContext& context = sg_DownloadContext;
  context.v_EraseMode = choice.all ? kEraseModeWholeFlash : kEraseModeRange;
  context.v_EraseStartSector = choice.all ? kWholeFlashFirstSector : choice.start;
  context.v_EraseEndSector = choice.all ? kWholeFlashLastSector : choice.end;
  // Checked for --all too, on the bounds actually stored.
  if (const char* problem = SectorRangeProblem(context.v_EraseStartSector, context.v_EraseEndSector)) {
    RefuseArgument(problem);
  }
  if (!choice.yes && !ConfirmedOnTerminal(EraseQuestion(context.v_EraseStartSector, context.v_EraseEndSector))) {
    Decline();
  }
  // The runner reads the erase fields just stored in sg_DownloadContext.
  RunOperationCommand(OperationKind::NorErase);
}

void FormatNand(bool yes) {
  if (!yes && !ConfirmedOnTerminal(FormatQuestion())) Decline();
  RunOperationCommand(OperationKind::NandFormat);
}

}  // namespace

void RegisterEraseCommands(CLI::App& app) {
  // Shared with the callback, which runs during the parse, after this function has returned.
  auto choice = std::make_shared<EraseChoice>();
  CLI::App* erase = app.add_subcommand(
      "erase-nor", "Erase NOR sectors START..END (0 to 269, inclusive), or with --all 0..267");
  choice->startOption = erase->add_option("--start", choice->start, "first sector");
  choice->endOption = erase->add_option("--end", choice->end, "last sector");
  CLI::Option* all = erase->add_flag(
      "--all", choice->all, "the whole flash as the erase panel offers it: sectors 0 to 267");
  // CLI11 then rejects --all together with either bound before EraseNor runs.
  all->excludes(choice->startOption);
  all->excludes(choice->endOption);
  erase->add_flag("-y,--yes", choice->yes, "do not ask before erasing, even on a terminal");
  erase->callback([choice] { EraseNor(*choice); });
  AddCommandHelp(*erase, "dumper-cli --port COM4 erase-nor --start 127 --end 127");

  auto formatYes = std::make_shared<bool>(false);
  CLI::App* format = app.add_subcommand("format-nand", "Erase the NAND file-system volume");
  format->add_flag("-y,--yes", *formatYes, "do not ask before formatting, even on a terminal");
  format->callback([formatYes] { FormatNand(*formatYes); });
  AddCommandHelp(*format, "dumper-cli --port COM4 format-nand --yes");
}
