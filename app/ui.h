// The panel handle and control-id API the window's behaviour uses, under the
// run-time engine's names: LoadPanel, SetCtrlVal, SetCtrlAttribute,
// MessagePopup, ... Panels are built from their descriptions (found by
// resource file and number, app/ui_resources.h) by the installed face
// (app/face.h); callbacks are bound by the names the descriptions give.
// With no face installed, every call does nothing and loads fail.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/face.h"
#include "platform/event_pump.h"

// Attributes of SetCtrlAttribute.
inline constexpr int ATTR_DIMMED = 500;      // 1 dims the control, 0 enables it
inline constexpr int ATTR_VISIBLE = 530;     // 0 hides the control (or grid), 1 shows it
inline constexpr int ATTR_LABEL_TEXT = 540;  // a button's text
// Installs the face (not owned) and its event pump, and connects it to the
// calls at the end of this file; nullptr removes both.
void InstallUiFace(UiFace* face);
UiFace* InstalledUiFace();

int LoadPanel(int parent, const char* file, int resource);
int DisplayPanel(int panel);
int DiscardPanel(int panel);
int LoadMenuBar(int panel, const char* file, int resource);
int DiscardMenuBar(int menuBar);
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, const char* text);
int GetCtrlVal(int panel, int control, int* value);
// Copies at most `capacity` - 1 characters and a terminating zero.
int GetCtrlVal(int panel, int control, char* text, int capacity);
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* text);
int MessagePopup(const char* title, const char* message);
int RunUserInterface();
int QuitUserInterface(int code);

// The question before something that cannot be undone, waiting for the answer.
bool ConfirmPopup(const char* title, const char* message, const char* confirmText);
// The same question without waiting, so that the operation running
// underneath goes on; `answer` gets true when the operator went ahead.
void AskPopup(const char* title, const char* message, const char* confirmText,
              std::function<void(bool)> answer);
// Closes every question still open, unanswered.
void CloseQuestions();

// The face's choosers: true with the path chosen, false when cancelled.
bool FolderPopup(const char* title, const std::string& start, std::string& chosen);
bool FileToWritePopup(const char* title, const std::string& start, std::string& chosen);

// A repeating timer of the face, stopped when it goes.
class UiTimer {
 public:
  UiTimer() = default;
  ~UiTimer() { Stop(); }
  UiTimer(const UiTimer&) = delete;
  UiTimer& operator=(const UiTimer&) = delete;
  void Start(int intervalMs, std::function<void()> tick);
  void Stop();
  bool Running() const { return id_ != 0; }

 private:
  int id_ = 0;
};

// The user's settings kept between runs.
bool ReadSetting(const std::string& key, int& value);
void WriteSetting(const std::string& key, int value);
bool ReadSetting(const std::string& key, std::string& value);
void WriteSetting(const std::string& key, const std::string& value);

// Replaces the entries of a ring described with `entries`; the entry with
// the ring's value stays chosen.
int SetCtrlEntries(int panel, int control, const std::vector<ListEntry>& entries);

// Called with the panel when its close box is used while its close control
// is dimmed or it has none (the window asks whether to stop the operation).
void SetBusyCloseHandler(std::function<void(int panel)> handler);

// What the window knows of a loaded panel: for tests and the screenshot tour.
bool IsPanelLoaded(int panel);
bool IsCtrlDimmed(int panel, int control);
int PanelResource(int panel);      // -1 when not loaded
std::string PanelFile(int panel);  // empty when not loaded
std::vector<int> LoadedPanels();   // oldest first
// A callback runs (the engine must not go away under it).
bool InUiCallback();

// ---- What the face tells the window (through FaceEvents) ----

// The operator acted on control `control` of `panel` (EVENT_COMMIT,
// EVENT_VAL_CHANGED): its callback runs.
void ControlEvent(int panel, int control, int event);
void MenuItemChosen(int menuBar, int item);
// The close box of `panel` was used.
void CloseRequested(int panel);
// The entries of a ring that takes them from the window, as its list opens.
std::vector<ListEntry> ListEntriesOf(int panel, int control);
