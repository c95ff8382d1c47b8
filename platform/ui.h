// User-interface operations, under the names the operations code uses.
//
// Each call goes to the face installed with InstallUiFace: the Qt window, the
// terminal of the command-line tool, or the recording face of the tests.
// With no face installed, every call does nothing and succeeds.
#pragma once

#include "platform/event_pump.h"

// Attribute of SetCtrlAttribute that dims (1) or re-enables (0) a control.
inline constexpr int ATTR_DIMMED = 500;
// Control-callback events.
inline constexpr int EVENT_COMMIT = 1;
inline constexpr int EVENT_VAL_CHANGED = 2;

class UiFace {
 public:
  virtual ~UiFace() = default;
  virtual int LoadPanel(int parent, const char* file, int resource) = 0;
  virtual int DisplayPanel(int panel) = 0;
  virtual int DiscardPanel(int panel) = 0;
  virtual int LoadMenuBar(int panel, const char* file, int resource) = 0;
  virtual int DiscardMenuBar(int menuBar) = 0;
  virtual int SetCtrlValInt(int panel, int control, int value) = 0;
  virtual int SetCtrlValText(int panel, int control, const char* text) = 0;
  virtual int GetCtrlValInt(int panel, int control, int* value) = 0;
  // Copies at most `capacity` - 1 characters and a terminating zero.
  virtual int GetCtrlValText(int panel, int control, char* text, int capacity) = 0;
  virtual int SetCtrlAttribute(int panel, int control, int attribute, int value) = 0;
  virtual int MessagePopup(const char* title, const char* message) = 0;
  virtual void ProcessSystemEvents() = 0;
  virtual int RunUserInterface() = 0;
  virtual int QuitUserInterface(int code) = 0;
};

// Installs the face (not owned) and its event pump; nullptr removes both.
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
int GetCtrlVal(int panel, int control, char* text, int capacity);
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int MessagePopup(const char* title, const char* message);
int RunUserInterface();
int QuitUserInterface(int code);
