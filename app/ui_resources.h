// What stands in for the engine's resource files: each file name
// ("dumper.uir", "Utility.uir") maps to functions that describe its panels
// and menu bars, and callbacks are found by the names the descriptions give,
// as the engine binds them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/face.h"
#include "app/panel_description.h"

// The engine's control-callback form: panel, control, event, callback data,
// two event data words. Returns 0.
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
// The engine's menu-callback form: menu bar, menu item, callback data, panel.
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);
// The entries a ring offers as its list opens.
using EntriesSourcePtr = std::vector<ListEntry> (*)();

struct UirFile {
  const char* name;
  // Describes panel `resource`; false when the file has no such panel.
  bool (*describePanel)(int resource, PanelDescription& panel);
  // Describes menu bar `resource`; false when the file has no such menu bar.
  bool (*describeMenuBar)(int resource, MenuBarDescription& bar);
};

struct UiCallback {
  const char* name;
  CtrlCallbackPtr control;  // exactly one of the three is set
  MenuCallbackPtr menu;
  EntriesSourcePtr entries;
};

// Makes these files and callbacks the ones LoadPanel and LoadMenuBar use.
// The arrays must outlive every later load.
void InstallUiResources(std::span<const UirFile> files, std::span<const UiCallback> callbacks);

const UirFile* FindUirFile(const char* name);
CtrlCallbackPtr FindControlCallback(const std::string& name);
MenuCallbackPtr FindMenuCallback(const std::string& name);
EntriesSourcePtr FindEntriesSource(const std::string& name);
