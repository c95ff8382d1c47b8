// What stands in for the engine's resource files: each file name ("dumper.uir",
// "Utility.uir") maps to functions that build its panels and menu bars, and
// callbacks are found by the names the panels give, as the engine binds them.
#pragma once

#include <span>

class PanelBuilder;
class MenuBuilder;

// The engine's control-callback form: panel, control, event, callback data,
// two event data words. Returns 0.
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
// The engine's menu-callback form: menu bar, menu item, callback data, panel.
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);

struct UirFile {
  const char* name;
  // Build panel `resource` into the builder; false when the file has no such panel.
  bool (*buildPanel)(int resource, PanelBuilder& builder);
  // Build menu bar `resource`; false when the file has no such menu bar.
  bool (*buildMenuBar)(int resource, MenuBuilder& builder);
};

struct UiCallback {
  const char* name;
  CtrlCallbackPtr control;  // exactly one of the two is set
  MenuCallbackPtr menu;
};

// Makes these files and callbacks the ones LoadPanel and LoadMenuBar use.
// The arrays must outlive every later load.
void InstallUiResources(std::span<const UirFile> files, std::span<const UiCallback> callbacks);

const UirFile* FindUirFile(const char* name);
CtrlCallbackPtr FindControlCallback(const char* name);
MenuCallbackPtr FindMenuCallback(const char* name);
