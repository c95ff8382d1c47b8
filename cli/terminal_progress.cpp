/*
 * Turns operation events into what TerminalFace shows: the switch-on prompt until the handset
 * answers, then a progress bar whose rate and time left count from LinkUp, with retry lines and
 * pop-ups above it. BlockRead, SectorErase and NandFile all fill the one ProgressState and go
 * through Draw, which forces the redraw on the last step so that the bar ends full.
 */
#include "cli/terminal_progress.h"

#include "base/flash_map.h"
#include "base/text_format.h"
#include "cmd/command_codes.h"
#include "platform/clock.h"

namespace {

int Percent(uint64_t done, uint64_t total) {
  // An empty total counts as complete; otherwise the share is truncated, so 1 of 3 gives 33.
  return total == 0 ? 100 : static_cast<int>(100.0 * static_cast<double>(done) /
                                             static_cast<double>(total));
}

}  // namespace

std::string RetryLine(const RetryAttempt& retry) {
  const std::string why = retry.code == CMD_CHECKSUM ? "checksum error" : Format("command error %d", retry.code);
  const std::string tries = Format(" (try %d of %d)", retry.attempt, retry.tries);
  if (retry.unit == RetryAttempt::Unit::NandFile) {
    return "file " + retry.name + ": " + why + ", asking for it again" + tries;
  }
  return Format("block at 0x%08X: ", kFlashBase + retry.offset) + why + ", reading it again" + tries;
}

void TerminalProgress::Draw(bool last) {
  const int64_t now = ClockNowMs();
  if (startMs_ < 0) startMs_ = now;  // no link event: time from the first step
  state_.elapsedSeconds = static_cast<double>(now - startMs_) / 1000.0;
  face_.ShowProgress(state_, last);
}

void TerminalProgress::operator()(const WaitingForHandset&) { face_.ShowPrompt(kSwitchOnPrompt); }

void TerminalProgress::operator()(const HandsetAnswered&) { face_.ClearPrompt(); }

void TerminalProgress::operator()(const LinkUp&) { startMs_ = ClockNowMs(); }

void TerminalProgress::operator()(const BlockRead& block) {
  state_.doneBytes = block.done;
  state_.totalBytes = block.total;
  state_.percent = Percent(block.done, block.total);
  Draw(block.done >= block.total);
}

void TerminalProgress::operator()(const RetryAttempt& retry) {
  ++retries_;
  face_.ShowLine(RetryLine(retry));
}

void TerminalProgress::operator()(const SectorErase& sector) {
  state_.sector = sector.sector;
  state_.doneBytes = sector.done;
  state_.totalBytes = sector.total;
  state_.percent = Percent(sector.done, sector.total);
  // A sector forces its redraw only once its erase is no longer in progress and the count has
  // reached the total.
  Draw(sector.state != SectorState::Erasing && sector.done >= sector.total);
}

void TerminalProgress::operator()(const NandFile& file) {
  // The bar moves once per file of the list received.
  if (!file.listed || !file.ended || !file.ok) return;
  // The position counts from zero, so the third file of four gives 3 of 4, that is 75 percent, and
  // the last file forces the redraw.
  state_.percent = Percent(static_cast<uint64_t>(file.position) + 1, static_cast<uint64_t>(file.count));
  Draw(file.position + 1 >= file.count);
}

void TerminalProgress::operator()(const PopupRaised& popup) { face_.ShowPopup(popup.title, popup.text); }

void TerminalProgress::operator()(const OperationFinished&) { face_.Finish(); }
