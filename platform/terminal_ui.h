// The terminal face of the command-line tool: the progress controls that the
// operations write become a progress bar on stderr, the pop-ups become
// "ERROR: <text>" lines, and the event pump does next to nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui.h"

// How the control writes of one operation turn into bytes done.
struct ProgressPlan {
  enum class Source {
    None,         // no progress is shown
    DumpOffset,   // the main panel's flash offset: one block written at that offset
    EraseSector,  // the erase panel's current sector: that sector erased
    Percent,      // only the main panel's percentage
  };
  Source source = Source::None;
  uint64_t totalBytes = 0;
  // DumpOffset: the offset of the first block, and the bytes of each block.
  uint32_t firstOffset = 0;
  uint32_t blockBytes = 0;
  // EraseSector: the first sector, and the bytes erased once sector
  // firstSector + i is done.
  int32_t firstSector = 0;
  std::vector<uint64_t> bytesThroughSector;
};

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
  // the switch-on prompt are left out; the pop-up lines always come.
  TerminalUi(int errFd, bool showProgress);

  // The operation that runs next, and how its progress is read.
  void Expect(const ProgressPlan& plan);
  // The handset has booted: rate and time left count from here.
  void BeginOperation();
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
  void Update(int64_t now, bool force);
  bool IsPanel(int panel, int resource) const;

  int fd_;
  bool show_;
  int nextHandle_ = 1;
  std::map<int, int> resources_;  // dumper.uir panel resource of each handle
  ProgressPlan plan_;
  ProgressState state_;
  int64_t startMs_ = -1;
  int64_t lastDrawMs_ = -1;
  bool lineOnScreen_ = false;
  std::function<void()> hook_;
};
