// The window's entry point: the engine, the main panel and its menu bar, the
// flash description, then the event loop until the operator quits.
#include "app/callbacks.h"
#include "app/remembered_settings.h"
#include "app/dump_output.h"
#include "app/work_folder.h"
#include "desc/flash_description.h"
#include "app/panels.h"
#include "app/qt/engine.h"
#include "app/ui.h"

int main(int /*argc*/, char* argv[]) {
  RegisterDumperResources();
  if (InitCVIRTE(nullptr, argv, nullptr) == 0) return -1;
  dumper = LoadPanel(0, kDumperUir, PANEL_MAIN);
  if (dumper < 0) return -1;
  DisplayPanel(dumper);
  v_MenuBarHandle = LoadMenuBar(dumper, kDumperUir, MENUBAR_MAIN);
  RestoreRememberedSettings();
  dwl10_100InitFlashDescription();
  // The kept work folder, where flash.txt is read again.
  RestoreWorkFolder();
  RestoreDumpOutput();
  RunUserInterface();
  DiscardPanel(dumper);
  CloseCVIRTE();
  return 0;
}
