// The terminal face of the command-line tool: the operations' pop-ups
// become "ERROR: <text>" lines on stderr, and a progress bar and the
// switch-on prompt share one line that each redraw replaces.
#pragma once

#include <cstdint>
#include <string>

// One look at a running operation.
struct ProgressState {
  int percent = 0;
  uint64_t doneBytes = 0;
  uint64_t totalBytes = 0;  // 0: only the percentage is known
  double elapsedSeconds = 0;
  int32_t sector = -1;  // the sector being erased, or -1
};

// The progress line without its leading carriage return, e.g.
// "[########........]  50%  8.0 MiB of 16.0 MiB  30.1 KiB/s  4:32 left".
// Fits in `width` columns when it can.
std::string ProgressLine(const ProgressState& state, int width);

class TerminalFace {
 public:
  // Writes to the descriptor `errFd`. With `showProgress` false the bar and
  // the prompt are left out; the pop-up lines always come.
  TerminalFace(int errFd, bool showProgress);

  // A line that stands until the next bar, pop-up or ClearPrompt.
  void ShowPrompt(const std::string& text);
  void ClearPrompt();
  // Draws the bar for `state`, at most every so often unless `force`.
  void ShowProgress(const ProgressState& state, bool force);
  // A line of its own that stays, shown like the pop-up lines whatever
  // `showProgress` says; the bar comes back below it at the next step.
  void ShowLine(const std::string& text);
  // A pop-up of the operation as the line "<title>: <text>"; the bar comes
  // back below it at the next step.
  void ShowPopup(const std::string& title, const std::string& text);
  // Ends the progress line, if one is on screen.
  void Finish();

 private:
  void Write(const std::string& text);
  void ClearLine();

  int fd_;
  bool show_;
  ProgressState last_;
  bool drawn_ = false;
  int64_t lastDrawMs_ = -1;
  bool lineOnScreen_ = false;
};
