// The window's resource files and the names its panels bind callbacks by.
#include <array>

#include "app/callbacks.h"
#include "app/panel_layouts.h"
#include "app/panels.h"
#include "app/port_device.h"
#include "app/stopping.h"
#include "app/ui_resources.h"

namespace {

// Maps a resource id of dumper.uir to its layout. The main and erase panels have their own
// describers; any other id goes to DescribeDumperNotice, whose answer is returned as whether the
// id was described.
bool describeDumperPanel(int resource, PanelDescription& panel) {
  switch (resource) {
    case PANEL_MAIN:
      DescribeMainPanel(panel);
      return true;
    case PANEL_ERASE:
      DescribeErasePanel(panel);
      return true;
    default:
      return DescribeDumperNotice(resource, panel);
  }
}

// Only the main menu bar is described here; any other id returns false and leaves `bar` untouched.
bool describeDumperMenuBar(int resource, MenuBarDescription& bar) {
  if (resource != MENUBAR_MAIN) return false;
  DescribeMainMenuBar(bar);
  return true;
}

// Each resource file paired with its panel describer and its menu-bar describer. Utility.uir gets
// nullptr for the menu bar, so only its panels are described.
constexpr std::array kFiles = {
    UirFile{kDumperUir, &describeDumperPanel, &describeDumperMenuBar},
    UirFile{kUtilityUir, &DescribeUtilityPanel, nullptr},
};

// The macros stringize the function name, so each entry's name is the function's own name. A
// control callback fills the second slot, a menu callback the third, and the fourth stays nullptr.
#define CONTROL_CALLBACK(name) UiCallback{#name, &name, nullptr, nullptr}
#define MENU_CALLBACK(name) UiCallback{#name, nullptr, &name, nullptr}

// The names panels bind callbacks by, one entry per callback declared in app/callbacks.h plus
// device_entries. That last entry spells its name out because it differs from DeviceEntries, and
// it uses the fourth slot.
constexpr std::array kCallbacks = {
    CONTROL_CALLBACK(select_port),
    CONTROL_CALLBACK(select_device),
    CONTROL_CALLBACK(choose_work_folder),
    CONTROL_CALLBACK(choose_output_file),
    CONTROL_CALLBACK(dwl51_62MMISelectSpeed),
    CONTROL_CALLBACK(select_start),
    CONTROL_CALLBACK(select_end),
    CONTROL_CALLBACK(select_nand_file),
    CONTROL_CALLBACK(dumper_exit),
    CONTROL_CALLBACK(fold_log),
    MENU_CALLBACK(about_display),
    MENU_CALLBACK(erase_flash),
    CONTROL_CALLBACK(erase_exit),
    CONTROL_CALLBACK(erase_select),
    CONTROL_CALLBACK(erase_start),
    CONTROL_CALLBACK(erase_end),
    CONTROL_CALLBACK(dumper_start),
    CONTROL_CALLBACK(Dump_NAND_File),
    CONTROL_CALLBACK(Dump_NAND_Flex_File),
    CONTROL_CALLBACK(Dump_NAND_All_File),
    CONTROL_CALLBACK(erase_go),
    CONTROL_CALLBACK(format_volume),
    CONTROL_CALLBACK(dump_successOK),
    CONTROL_CALLBACK(erase_success_ok),
    CONTROL_CALLBACK(timeout_ok),
    CONTROL_CALLBACK(description_error_ok),
    CONTROL_CALLBACK(stop_operation),
    CONTROL_CALLBACK(resume_dump),
    CONTROL_CALLBACK(start_over_dump),
    CONTROL_CALLBACK(pending_dump_cancel),
    UiCallback{"device_entries", nullptr, nullptr, &DeviceEntries},
};

#undef CONTROL_CALLBACK
#undef MENU_CALLBACK

}  // namespace

// Hands both tables to the engine in one call.
void RegisterDumperResources() { InstallUiResources(kFiles, kCallbacks); }
