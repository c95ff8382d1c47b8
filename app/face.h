// What a toolkit gives the window: panels built from their descriptions,
// values, dimming and visibility, pop-ups, the event loop and its pump,
// timers and a small store of settings. The window's behaviour never sees a
// toolkit type: it calls the panel API of app/ui.h, which comes here, and the
// face tells the window what the operator did through the FaceEvents it is
// handed when it is installed.
//
// Handles are the window's: it chooses them and hands them to Build*.
// Value calls return 0 or a negative code below.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/panel_description.h"

// Control-callback events.
inline constexpr int EVENT_COMMIT = 1;
inline constexpr int EVENT_VAL_CHANGED = 2;

// Results of the operations (the engine's are negative too).
inline constexpr int kUiErrNoSuchPanel = -4;
inline constexpr int kUiErrNoSuchControl = -13;
inline constexpr int kUiErrNoSuchMenuBar = -28;
inline constexpr int kUiErrNoSuchResource = -32;
inline constexpr int kUiErrCallbackNotFound = -35;
inline constexpr int kUiErrWrongValueType = -55;
inline constexpr int kUiErrNoEngine = -60;

// An entry of a ring whose entries the window supplies: the value it stands
// for (the ring's value while it is chosen), its text, and whether it can be
// chosen.
struct ListEntry {
  int value = 0;
  std::string text;
  bool enabled = true;
};

// What the face tells the window of the operator's doings.
struct FaceEvents {
  // Control `control` of `panel` had `event` (EVENT_COMMIT, EVENT_VAL_CHANGED).
  std::function<void(int panel, int control, int event)> onControl;
  std::function<void(int menuBar, int item)> onMenuItem;
  // The close box of `panel` was used.
  std::function<void(int panel)> onCloseBox;
  // The entries of ring `control` of `panel`, one described with `entries`,
  // asked for each time its list opens (the serial devices plugged in now).
  std::function<std::vector<ListEntry>(int panel, int control)> listEntries;
};

// A question before something that cannot be undone: `confirm` names the
// button that goes ahead; Cancel is the default button and Escape's.
struct Question {
  std::string title;
  std::string text;
  std::string confirm;
};

class UiFace {
 public:
  virtual ~UiFace() = default;

  // Where the face sends what the operator does; given once it is installed.
  virtual void Connect(FaceEvents events) = 0;

  // Builds panel `panel` from `description`, not yet shown. The description
  // lives until DestroyPanel. A panel with no close control has no close box.
  virtual bool BuildPanel(int panel, const PanelDescription& description) = 0;
  // Shows and raises it; on its first showing it is placed over the panel
  // shown first (or in the middle of the screen).
  virtual void ShowPanel(int panel) = 0;
  // May be called from a callback of one of its own controls.
  virtual void DestroyPanel(int panel) = 0;
  // Gives `panel` the menu bar `menuBar`, in place of the one it shows.
  virtual bool BuildMenuBar(int menuBar, int panel, const MenuBarDescription& description) = 0;
  // A discarded menu bar is dimmed and stays in place until another
  // replaces it, so that the panel does not jump while an operation runs.
  virtual void DimMenuBar(int menuBar) = 0;

  virtual int SetValue(int panel, int control, int value) = 0;
  virtual int SetText(int panel, int control, const std::string& text) = 0;
  virtual int GetValue(int panel, int control, int& value) = 0;
  virtual int GetText(int panel, int control, std::string& text) = 0;
  // Dims the control and every control described as dimmed with it.
  virtual void SetDimmed(int panel, int control, bool dimmed) = 0;
  // `control` may also be the id of a grid (the fold-away log).
  virtual void SetVisible(int panel, int control, bool visible) = 0;
  virtual void SetLabel(int panel, int control, const std::string& label) = 0;
  // Replaces the entries of ring `control` (one described with `entries`).
  // The entry with the value the ring had stays chosen, else the first.
  virtual int SetEntries(int panel, int control, const std::vector<ListEntry>& entries) = 0;

  // A modal message; returns once the operator has closed it.
  virtual void MessagePopup(const std::string& title, const std::string& text,
                            IconMeaning icon) = 0;
  // A modal question: true only when the operator chose to go ahead.
  virtual bool ConfirmPopup(const Question& question) = 0;
  // The same question without waiting: `answer` is called once it is answered.
  virtual void AskPopup(const Question& question, std::function<void(bool)> answer) = 0;
  // Closes every question still open, unanswered: nothing is left to ask about.
  virtual void CloseQuestions() = 0;
  // Modal choosers, each starting at `start`, returning what the operator
  // chose (a full path, UTF-8) or nothing when they cancelled. The file
  // chooser names a file to write; it asks nothing when the file exists
  // (the window appends to it).
  virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                  const std::string& start) = 0;
  virtual std::optional<std::string> ChooseFileToWrite(const std::string& title,
                                                       const std::string& start) = 0;

  // Runs the events that are waiting, and returns.
  virtual void ProcessEvents() = 0;
  // Runs the event loop until QuitLoop; returns its code.
  virtual int RunLoop() = 0;
  virtual void QuitLoop(int code) = 0;

  // Calls `tick` every `intervalMs` until StopTimer; returns the timer's id.
  virtual int StartTimer(int intervalMs, std::function<void()> tick) = 0;
  virtual void StopTimer(int timer) = 0;

  // The user's settings kept between runs (QSettings on Qt, the registry on
  // Windows), under "Tavrel" / "Tavrel Dumper".
  virtual std::optional<int> ReadSetting(const std::string& key) = 0;
  virtual void WriteSetting(const std::string& key, int value) = 0;
  // The same store for texts (a device's path and identity, a folder, a
  // file), UTF-8. A key holds an integer or a text, never both.
  virtual std::optional<std::string> ReadTextSetting(const std::string& key) = 0;
  virtual void WriteTextSetting(const std::string& key, const std::string& value) = 0;
};
