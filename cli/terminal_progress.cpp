#include "cli/terminal_progress.h"

#include <cstdio>

#include "base/flash_map.h"
#include "cmd/command_codes.h"
#include "platform/clock.h"

namespace {

int Percent(uint64_t done, uint64_t total) {
  return total == 0 ? 100 : static_cast<int>(100.0 * static_cast<double>(done) /
                                             static_cast<double>(total));
}

}  // namespace

namespace {

std::string RetryCause(int32_t code) {
  if (code == CMD_CHECKSUM) return "checksum error";
  if (code == CMD_BAD_READ_ACK || code == CMD_BAD_READ_PARAMS) return "wrong acknowledge";
  return "command error " + std::to_string(code);
}

}  // namespace

std::string RetryLine(const RetryAttempt& retry) {
  const std::string why = RetryCause(retry.code);
  char tries[40];
  std::snprintf(tries, sizeof tries, " (try %d of %d)", static_cast<int>(retry.attempt),
                static_cast<int>(retry.tries));
  if (retry.unit == RetryAttempt::Unit::NandFile) {
    return "file " + retry.name + ": " + why + ", asking for it again" + tries;
  }
  char block[32];
  std::snprintf(block, sizeof block, "block at 0x%08X: ",
                static_cast<unsigned>(kFlashBase + retry.offset));
  return block + why + ", reading it again" + tries;
}

void TerminalProgress::Draw(bool last) {
  const int64_t now = ClockNowMs();
  if (startMs_ < 0) startMs_ = now;  // no link event: time from the first step
  state_.elapsedSeconds = static_cast<double>(now - startMs_) / 1000.0;
  face_.ShowProgress(state_, last);
}

void TerminalProgress::onEvent(const OperationEvent& event) {
  if (std::holds_alternative<WaitingForHandset>(event)) {
    face_.ShowPrompt(kSwitchOnPrompt);
  } else if (std::holds_alternative<HandsetAnswered>(event)) {
    face_.ClearPrompt();
  } else if (std::holds_alternative<LinkUp>(event)) {
    startMs_ = ClockNowMs();
  } else if (const auto* block = std::get_if<BlockRead>(&event)) {
    state_.doneBytes = block->done;
    state_.totalBytes = block->total;
    state_.percent = Percent(block->done, block->total);
    Draw(block->done >= block->total);
  } else if (const auto* sector = std::get_if<SectorErase>(&event)) {
    state_.sector = sector->sector;
    state_.doneBytes = sector->done;
    state_.totalBytes = sector->total;
    state_.percent = Percent(sector->done, sector->total);
    Draw(sector->state != SectorState::Erasing && sector->done >= sector->total);
  } else if (const auto* file = std::get_if<NandFile>(&event)) {
    if (!file->listed || !file->ended || !file->ok) return;
    state_.percent = Percent(static_cast<uint64_t>(file->position) + 1,
                             static_cast<uint64_t>(file->count));
    Draw(file->position + 1 >= file->count);
  } else if (const auto* retry = std::get_if<RetryAttempt>(&event)) {
    ++retries_;
    face_.ShowLine(RetryLine(*retry));
  } else if (const auto* popup = std::get_if<PopupRaised>(&event)) {
    face_.ShowPopup(popup->title, popup->text);
  } else if (std::holds_alternative<OperationFinished>(event)) {
    face_.Finish();
  }
}
