// The terminal face of the command-line tool: the pop-ups become
// "ERROR: <text>" lines on stderr, a progress bar and the switch-on prompt
// share one line that each redraw replaces, and the event pump does next to
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui.h"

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

class TerminalUi final : public UiFace {
 public:
  // Writes to the descriptor `errFd`. With `showProgress` false the bar and
  // the prompt are left out; the pop-up lines always come.
  TerminalUi(int errFd, bool showProgress);

  // A line that stands until the next bar, pop-up or ClearPrompt.
  void ShowPrompt(const std::string& text);
  void ClearPrompt();
  // Draws the bar for `state`, at most every so often unless `force`.
  void ShowProgress(const ProgressState& state, bool force);
  // A line of its own that stays, shown like the pop-up lines whatever
  // `showProgress` says; the bar comes back below it at the next step.
  void ShowLine(const std::string& text);
  // Ends the progress line, if one is on screen.
  void Finish();
  // Runs at every event pump (twice per block and in every wait slice), so
  // it must be cheap.
  void SetEventHook(std::function<void()> hook) { hook_ = std::move(hook); }

  int LoadPanel(int parent, const char* file, int resource) override;
  int DisplayPanel(int panel) override;
  int DiscardPanel(int panel) override;
  int LoadMenuBar(int panel, const char* file, int resource) override;
  int DiscardMenuBar(int menuBar) override;
  int SetCtrlValInt(int panel, int control, int value) override;
  int SetCtrlValText(int panel, int control, const char* text) override;
  int GetCtrlValInt(int panel, int control, int* value) override;
  int GetCtrlValText(int panel, int control, char* text, int capacity) override;
  int SetCtrlAttribute(int panel, int control, int attribute, int value) override;
  int MessagePopup(const char* title, const char* message) override;
  void ProcessSystemEvents() override;
  int RunUserInterface() override;
  int QuitUserInterface(int code) override;

 private:
  void Write(const std::string& text);
  void ClearLine();

  int fd_;
  bool show_;
  int nextHandle_ = 1;
  ProgressState last_;
  bool drawn_ = false;
  int64_t lastDrawMs_ = -1;
  bool lineOnScreen_ = false;
  std::function<void()> hook_;
};
