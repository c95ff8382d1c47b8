/*
 * Draws a one-line progress bar on a terminal in place of the window. The operation writes the
 * progress controls as it would for the window, and SetCtrlValInt turns the writes to the main and
 * erase panels into a ProgressState, which ProgressLine renders. Expect must come first with the
 * run's plan, which names the control that drives the bar and the byte totals. BeginOperation
 * starts the clock (otherwise the first step does), and Finish draws the final state and ends the
 * line. Panels are told apart only by the resource recorded at LoadPanel; every other call does
 * nothing and answers 0.
 */
#include "platform/terminal_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/panels.h"

namespace {

// The bar is redrawn at most this often; a full dump writes the progress
// controls 2048 times and a terminal need not see each.
constexpr int64_t kRedrawIntervalMs = 100;
// Used when ConsoleColumns reports no width (zero or negative).
constexpr int kDefaultColumns = 80;
constexpr int kMaxBarCells = 30;
constexpr int kMinBarCells = 10;
// "  100%  16.0 MiB of 16.0 MiB  29.3 KiB/s  0:00 left", and "  sector 269".
constexpr int kUsualBytesTailChars = 52;
// The length of "  sector 269".
constexpr int kUsualSectorChars = 12;
// A carriage return and the ANSI erase-to-end-of-line sequence, so each redraw overwrites the
// previous bar in place.
constexpr const char* kClearLine = "\r\033[K";
constexpr const char* kSwitchOnPrompt =
    "Waiting for the handset: connect it switched off, then switch it on.";

constexpr double kKiB = 1024.0;
constexpr double kMiB = 1024.0 * 1024.0;

// For example, 16777216 gives "16.0 MiB" and 3000 gives "3 KiB" (2.93 rounded), so kilobytes carry
// no decimal.
std::string Bytes(uint64_t bytes) {
  char text[32];
  if (bytes >= static_cast<uint64_t>(kMiB)) {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / kMiB);
  } else if (bytes >= static_cast<uint64_t>(kKiB)) {
    std::snprintf(text, sizeof text, "%.0f KiB", static_cast<double>(bytes) / kKiB);
  } else {
    std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
  }
  return text;
}

std::string Rate(double bytesPerSecond) {
  char text[32];
  if (bytesPerSecond >= kMiB) {
    std::snprintf(text, sizeof text, "%.1f MiB/s", bytesPerSecond / kMiB);
  } else {
    std::snprintf(text, sizeof text, "%.1f KiB/s", bytesPerSecond / kKiB);
  }
  return text;
}

// Rounds to whole seconds: 65.4 gives "1:05", and 3725 gives "1:02:05".
std::string Duration(double seconds) {
  const long total = static_cast<long>(seconds + 0.5);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

// Out-of-range percentages are clamped; for example, 50 percent over 30 cells fills 15 and yields
// 32 characters with the brackets.
std::string Bar(int percent, int cells) {
  const int filled = std::clamp(percent, 0, 100) * cells / 100;
  return "[" + std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(cells - filled), '.') + "]";
}

int Columns(int fd) {
  const int columns = ConsoleColumns(fd);
  return columns > 0 ? columns : kDefaultColumns;
}

}  // namespace

// The tail shows bytes, rate and time left when a byte total is known, and elapsed time otherwise;
// the bar is sized to what is left of `width`.
std::string ProgressLine(const ProgressState& state, int width) {
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", std::clamp(state.percent, 0, 100));
  std::string tail = std::string("  ") + percent;
  if (state.totalBytes > 0) {
    tail += "  " + Bytes(state.doneBytes) + " of " + Bytes(state.totalBytes);
    if (state.elapsedSeconds > 0 && state.doneBytes > 0) {
      const double rate = static_cast<double>(state.doneBytes) / state.elapsedSeconds;
      tail += "  " + Rate(rate);
      const uint64_t left = state.totalBytes > state.doneBytes ? state.totalBytes - state.doneBytes : 0;
      tail += "  " + Duration(static_cast<double>(left) / rate) + " left";
    }
  } else {
    tail += "  " + Duration(state.elapsedSeconds);
  }
  if (state.sector >= 0) tail += "  sector " + std::to_string(state.sector);
  // The bar takes what the numbers leave, within limits; room is kept for
  // numbers grown to their usual widths, so that the bar does not shift as
  // they grow.
  const int usual = (state.totalBytes > 0 ? kUsualBytesTailChars : 0) +
                    (state.sector >= 0 ? kUsualSectorChars : 0);
  // The 2 is for the brackets. For example, width 79 with a byte total and a 40-character tail:
  // max(40, 52) leaves 79 - 52 - 2 = 25 cells.
  const int room = width - std::max(static_cast<int>(tail.size()), usual) - 2;
  const int cells = std::clamp(room, kMinBarCells, kMaxBarCells);
  return Bar(state.percent, cells) + tail;
}

TerminalUi::TerminalUi(int errFd, bool showProgress) : fd_(errFd), show_(showProgress) {}

void TerminalUi::Expect(const ProgressPlan& plan) {
  plan_ = plan;
  state_ = ProgressState{};
  // A percent-driven plan zeroes the total, so the line shows elapsed time instead of byte counts.
  state_.totalBytes = plan.source == ProgressPlan::Source::Percent ? 0 : plan.totalBytes;
  // -1 in both means not started and never drawn; the first Update then draws without waiting for
  // the interval.
  startMs_ = -1;
  lastDrawMs_ = -1;
}

void TerminalUi::BeginOperation() { startMs_ = ClockNowMs(); }

void TerminalUi::Finish() {
  if (!lineOnScreen_) return;
  // Forces the final state to be drawn regardless of the redraw interval, but only once timing has
  // begun.
  if (startMs_ >= 0) Update(ClockNowMs(), true);
  Write("\n");
  lineOnScreen_ = false;
}

void TerminalUi::Write(const std::string& text) {
  // Nowhere to write to: the operation goes on regardless.
  (void)ConsoleWrite(fd_, text.data(), text.size());
}

void TerminalUi::ClearLine() {
  if (!lineOnScreen_) return;
  Write(kClearLine);
  lineOnScreen_ = false;
}

// Draws at most every kRedrawIntervalMs unless forced, using one column less than the console
// reports.
void TerminalUi::Update(int64_t now, bool force) {
  if (!show_ || plan_.source == ProgressPlan::Source::None) return;
  if (!force && lastDrawMs_ >= 0 && now - lastDrawMs_ < kRedrawIntervalMs) return;
  lastDrawMs_ = now;
  state_.elapsedSeconds = static_cast<double>(now - startMs_) / 1000.0;
  Write(kClearLine + ProgressLine(state_, Columns(fd_) - 1));
  lineOnScreen_ = true;
}

bool TerminalUi::IsPanel(int panel, int resource) const {
  const auto it = resources_.find(panel);
  return it != resources_.end() && it->second == resource;
}

// A resource from any other file is stored negated, so a panel with the same nonzero number in
// another file never matches IsPanel.
int TerminalUi::LoadPanel(int /*parent*/, const char* file, int resource) {
  const int handle = nextHandle_++;
  const bool dumperUir = file != nullptr && std::strcmp(file, kDumperUir) == 0;
  resources_[handle] = dumperUir ? resource : -resource;
  return handle;
}

int TerminalUi::DisplayPanel(int panel) {
  if (show_ && IsPanel(panel, PANEL_TURN_ON)) {
    ClearLine();
    Write(kSwitchOnPrompt);
    lineOnScreen_ = true;
  }
  return 0;
}

int TerminalUi::DiscardPanel(int panel) {
  if (IsPanel(panel, PANEL_TURN_ON)) ClearLine();
  resources_.erase(panel);
  return 0;
}

int TerminalUi::LoadMenuBar(int /*panel*/, const char* /*file*/, int /*resource*/) {
  return nextHandle_++;
}
int TerminalUi::DiscardMenuBar(int /*menuBar*/) { return 0; }

int TerminalUi::SetCtrlValInt(int panel, int control, int value) {
  using Source = ProgressPlan::Source;
  const bool mainPanel = IsPanel(panel, PANEL_MAIN);
  const bool erasePanel = IsPanel(panel, PANEL_ERASE);
  bool changed = false;
  if (mainPanel && control == MAIN_PROGRESS_1) {
    state_.percent = value;
    changed = true;
  } else if (mainPanel && control == MAIN_FLASH_OFFSET && plan_.source == Source::DumpOffset) {
    // The offset is that of the block just read, so the block's size is added. For example, first
    // offset 0x100000, value 0x102000 and block 0x2000 give 0x4000 done. The unsigned 32-bit
    // difference wraps rather than going negative.
    const uint64_t done =
        static_cast<uint64_t>(static_cast<uint32_t>(value) - plan_.firstOffset) + plan_.blockBytes;
    // The percentage follows at once; the bar is drawn with it.
    state_.doneBytes = std::min(done, plan_.totalBytes);
  } else if (erasePanel && control == ERASE_CURRENT_SECTOR && plan_.source == Source::EraseSector) {
    state_.sector = value;
    // For example, first sector 5 and value 7 read bytesThroughSector[2]. An index outside the
    // table still updates the sector shown and redraws.
    const int64_t i = static_cast<int64_t>(value) - plan_.firstSector;
    if (i >= 0 && i < static_cast<int64_t>(plan_.bytesThroughSector.size())) {
      state_.doneBytes = plan_.bytesThroughSector[static_cast<size_t>(i)];
      state_.percent = plan_.totalBytes == 0
                           ? 100
                           : static_cast<int>(100.0 * static_cast<double>(state_.doneBytes) /
                                              static_cast<double>(plan_.totalBytes));
    }
    changed = true;
  }
  if (!changed) return 0;
  const int64_t now = ClockNowMs();
  if (startMs_ < 0) startMs_ = now;  // no BeginOperation: time from the first step
  // The last step is always drawn, so the bar never ends short of its end.
  const bool last = state_.percent >= 100 ||
                    (state_.totalBytes > 0 && state_.doneBytes >= state_.totalBytes);
  // Steps other than the last are subject to the redraw interval.
  Update(now, last);
  return 0;
}

int TerminalUi::SetCtrlValText(int /*panel*/, int /*control*/, const char* /*text*/) { return 0; }
int TerminalUi::GetCtrlValInt(int /*panel*/, int /*control*/, int* value) {
  if (value != nullptr) *value = 0;
  return 0;
}
int TerminalUi::GetCtrlValText(int /*panel*/, int /*control*/, char* text, int capacity) {
  if (text != nullptr && capacity > 0) text[0] = '\0';
  return 0;
}
int TerminalUi::SetCtrlAttribute(int /*panel*/, int /*control*/, int /*attribute*/, int /*value*/) {
  return 0;
}

int TerminalUi::MessagePopup(const char* title, const char* message) {
  // Clears any bar first, so the message starts at the left margin instead of following the bar.
  ClearLine();
  Write(std::string(title != nullptr ? title : "") + ": " + (message != nullptr ? message : "") +
        "\n");
  lastDrawMs_ = -1;  // the bar comes back at the next step
  return 0;
}

void TerminalUi::ProcessSystemEvents() {
  // Runs the hook only when one is set; otherwise there is nothing to pump.
  if (hook_) hook_();
}

int TerminalUi::RunUserInterface() { return 0; }
int TerminalUi::QuitUserInterface(int /*code*/) { return 0; }
