#include "cli/terminal_face.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"

namespace {

// The bar is redrawn at most this often; a full dump writes the progress
// controls 2048 times and a terminal need not see each.
constexpr int64_t kRedrawIntervalMs = 100;
constexpr int kDefaultColumns = 80;
constexpr int kMaxBarCells = 30;
constexpr int kMinBarCells = 10;
// "  100%  16.0 MiB of 16.0 MiB  29.3 KiB/s  0:00 left", and "  sector 269".
constexpr int kUsualBytesTailChars = 52;
constexpr int kUsualSectorChars = 12;
constexpr const char* kClearLine = "\r\033[K";

constexpr double kKiB = 1024.0;
constexpr double kMiB = 1024.0 * 1024.0;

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
  const int room = width - std::max(static_cast<int>(tail.size()), usual) - 2;
  const int cells = std::clamp(room, kMinBarCells, kMaxBarCells);
  return Bar(state.percent, cells) + tail;
}

TerminalFace::TerminalFace(int errFd, bool showProgress) : fd_(errFd), show_(showProgress) {}

void TerminalFace::ShowPrompt(const std::string& text) {
  if (!show_) return;
  ClearLine();
  Write(text);
  lineOnScreen_ = true;
}

void TerminalFace::ClearPrompt() { ClearLine(); }

void TerminalFace::ShowProgress(const ProgressState& state, bool force) {
  last_ = state;
  drawn_ = false;
  if (!show_) return;
  const int64_t now = ClockNowMs();
  if (!force && lastDrawMs_ >= 0 && now - lastDrawMs_ < kRedrawIntervalMs) return;
  lastDrawMs_ = now;
  Write(kClearLine + ProgressLine(state, Columns(fd_) - 1));
  lineOnScreen_ = true;
  drawn_ = true;
}

void TerminalFace::Finish() {
  if (!lineOnScreen_) return;
  // The last state is always shown, so the bar never ends short of its end.
  if (!drawn_) ShowProgress(last_, true);
  Write("\n");
  lineOnScreen_ = false;
}

void TerminalFace::Write(const std::string& text) {
  // Nowhere to write to: the operation goes on regardless.
  (void)ConsoleWrite(fd_, text.data(), text.size());
}

void TerminalFace::ClearLine() {
  if (!lineOnScreen_) return;
  Write(kClearLine);
  lineOnScreen_ = false;
}

void TerminalFace::ShowLine(const std::string& text) {
  ClearLine();
  Write(text + "\n");
  lastDrawMs_ = -1;
  drawn_ = false;
}

void TerminalFace::ShowPopup(const std::string& title, const std::string& text) {
  ClearLine();
  Write(title + ": " + text + "\n");
  lastDrawMs_ = -1;  // the bar comes back at the next step
  drawn_ = false;
}
