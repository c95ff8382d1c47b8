// The main panel (resource 2 of dumper.uir) and its menu bar (menu bar 1).
#include <string>

#include "app/control_ids.h"
#include "app/panel_layouts.h"
#include "app/panels.h"
#include "base/flash_map.h"
#include "cmd/link_control.h"
#include "cmd/nand_file_table.h"
#include "ops/dump_options.h"
#include "ops/settings_check.h"

namespace {

// Initial values: the download context's defaults.
constexpr int kDefaultComPort = 4;
// An index into the Speed ring's items, which speedItems builds from a_PCSpeedValue in order.
// select speed stores the ring's value as v_SpeedIndex.
constexpr int kDefaultSpeedIndex = 2;
// The gap between the two halves of a settings row, in pixels.
constexpr int kColumnGap = 24;

// Labels given id 0 are fixed text that the window never addresses. buddy names the control the
// label belongs to.
ControlDescription label(int id, const char* text, int buddy = 0) {
  ControlDescription c{.kind = ControlKind::Label, .id = id, .label = text};
  c.buddy = buddy;
  return c;
}

ControlDescription numeric(int id, int min, int max, int value, const char* callback) {
  return {.kind = ControlKind::Numeric, .id = id, .min = min, .max = max, .value = value,
          .callback = callback};
}

ControlDescription button(int id, const char* text, const char* callback) {
  return {.kind = ControlKind::Button, .id = id, .label = text, .callback = callback};
}

// One item per entry of a_PCSpeedValue, in table order, so an item's position is its index in that
// table.
std::vector<std::string> speedItems() {
  std::vector<std::string> items;
  for (uint32_t rate : a_PCSpeedValue) items.push_back(std::to_string(rate) + " bit/s");
  return items;
}

// Offers only the first kNandSelectableFiles names of DUMPFileNumber. select_nand_file also
// ignores any value outside that count.
std::vector<std::string> nandFileItems() {
  std::vector<std::string> items;
  for (int i = 0; i < kNandSelectableFiles; ++i) {
    items.push_back(DUMPFileNumber[static_cast<size_t>(i)]);
  }
  return items;
}

void folderGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({0, 0}, "Work folder");
  // The folder and the three files the operations read there, written by
  // the window.
  g.add({0, 0, 1, 2}, {.kind = ControlKind::Message, .id = MAIN_WORK_FOLDER}, 1);
  // The folder button dims with MAIN_COM_PORT, so dimming the port field during an operation also
  // stops the folder being changed.
  g.add({0, 2, 1, 1, Align::Right}, button(MAIN_CHOOSE_FOLDER, "&Choose folder...", "choose_work_folder"))
      .dimsWith = MAIN_COM_PORT;
  // Each file row holds a fixed name label in column 0 and a status label, addressed by id, across
  // columns 1 and 2. The window fills in the status.
  const std::pair<int, const char*> files[] = {{MAIN_SPM_STATE, "dwl87.spm"},
                                               {MAIN_FLASH_TXT_STATE, "flash.txt"},
                                               {MAIN_TFS_STATE, "tfs.cfg"}};
  int row = 1;
  for (const auto& [id, name] : files) {
    g.add({row, 0}, label(0, name));
    g.add({row, 1, 1, 2}, label(id, ""));
    ++row;
  }
  g.columnStretch = {{1, 1}};
}

void linkGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({1, 0}, "Serial link");
  g.add({0, 0}, label(MAIN_DEVICE_LABEL, "De&vice", MAIN_DEVICE));
  // Every serial device found, listed afresh each time the list opens.
  ControlDescription& device = g.add({0, 1, 1, 5}, {.kind = ControlKind::Ring,
                                                    .id = MAIN_DEVICE,
                                                    .callback = "select_device",
                                                    .entries = "device_entries",
                                                    .dimsWith = MAIN_COM_PORT});
  device.minWidthChars = 60;
  g.add({1, 0}, label(MAIN_COM_PORT_LABEL, "COM nu&mber", MAIN_COM_PORT));
  // The COM number runs from 1 to kMaxComPort and shows with a "COM" prefix. select_port passes it
  // to ChoosePortNumber and saves the settings.
  ControlDescription& port =
      g.add({1, 1}, numeric(MAIN_COM_PORT, 1, kMaxComPort, kDefaultComPort, "select_port"));
  port.prefix = "COM";
  port.minWidthChars = 15;
  // A kColumnGap-pixel empty cell in column 2 separates the row's two halves.
  g.addSpace({1, 2}, kColumnGap, 1);
  g.add({1, 3}, label(MAIN_SPEED_LABEL, "&Speed", MAIN_SPEED));
  g.add({1, 4}, {.kind = ControlKind::Ring,
                 .id = MAIN_SPEED,
                 .items = speedItems(),
                 .value = kDefaultSpeedIndex,
                 .callback = "dwl51_62MMISelectSpeed"});
  // Column 5 takes the spare width, and the device ring and the port-device line both span columns
  // 1 to 5.
  g.columnStretch = {{5, 1}};
  // What the number opens, written by the window when the choice is by number.
  g.add({2, 1, 1, 5}, label(MAIN_PORT_DEVICE, ""));
}

void norGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({2, 0}, "NOR flash");
  g.add({0, 0}, label(MAIN_START_LABEL, "Sta&rt sector", MAIN_START_SECTOR));
  // The start field defaults to kFirstSector and the end field to kLastSector, so the whole flash
  // is the default dump. select_start and select_end refuse any value that would put the start
  // after the end.
  g.add({0, 1}, numeric(MAIN_START_SECTOR, kFirstSector, kLastSector, kFirstSector, "select_start"))
      .minWidthChars = 15;
  g.addSpace({0, 2}, kColumnGap, 1);
  g.add({0, 3}, label(MAIN_END_LABEL, "&End sector", MAIN_END_SECTOR));
  g.add({0, 4}, numeric(MAIN_END_SECTOR, kFirstSector, kLastSector, kLastSector, "select_end"))
      .minWidthChars = 15;
  g.columnStretch = {{5, 1}};
  g.add({1, 0}, label(0, "Output file"));
  // Shows kDefaultDumpFileName until another output file is chosen.
  g.add({1, 1, 1, 4}, label(MAIN_OUTPUT_FILE, kDefaultDumpFileName));
  // The output-file button dims together with the dump button.
  g.add({1, 5, 1, 1, Align::Right},
        button(MAIN_CHOOSE_OUTPUT, "Choose &output file...", "choose_output_file"))
      .dimsWith = MAIN_DUMP_NOR;
  g.add({2, 0, 1, 5},
        label(MAIN_RANGE_HINT, "Any of sectors 0 to 269; each dump is appended to the output file"));
  g.add({2, 5, 1, 1, Align::Right}, button(MAIN_DUMP_NOR, "&Dump NOR flash", "dumper_start"));
}

void nandGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({3, 0}, "NAND files");
  g.add({0, 0}, label(MAIN_NAND_FILE_LABEL, "F&ile", MAIN_NAND_FILE));
  g.add({0, 1}, {.kind = ControlKind::Ring,
                 .id = MAIN_NAND_FILE,
                 .items = nandFileItems(),
                 .callback = "select_nand_file"});
  g.add({0, 2}, button(MAIN_DUMP_NAND_FILE, "D&ump this file", "Dump_NAND_File"));
  g.add({1, 0}, label(MAIN_NAND_PATH_LABEL, "Ha&ndset path", MAIN_NAND_PATH));
  g.add({1, 1}, {.kind = ControlKind::TextEntry,
                 .id = MAIN_NAND_PATH,
                 .maxLength = kNandPathMaxChars,
                 .placeholder = "handset path, e.g. /user/sms.dat"});
  g.add({1, 2}, button(MAIN_DUMP_NAND_PATH, "Dump this &path", "Dump_NAND_Flex_File"));
  g.add({2, 2}, button(MAIN_DUMP_NAND_ALL, "Dump &all files of tfs.cfg", "Dump_NAND_All_File"));
  g.columnStretch = {{1, 1}};
}

void progressGroup(GridDescription& root) {
  GridDescription& g = root.addGrid({4, 0}, "Progress");
  g.add({0, 0}, label(MAIN_PROGRESS_LABEL, "Dump"));
  // The percentage has its own indicator beside the bar.
  g.add({0, 1, 1, 3},
        {.kind = ControlKind::ProgressBar, .id = MAIN_PROGRESS_1, .minWidthChars = 37});
  g.add({0, 4, 1, 1, Align::Right}, label(MAIN_PERCENT_LABEL, "Done"));
  g.add({0, 5}, {.kind = ControlKind::Indicator,
                 .id = MAIN_PROGRESS_2,
                 .format = IndicatorFormat::Percent,
                 .fixedWidthChars = 12});
  g.add({1, 0}, label(MAIN_OFFSET_LABEL, "Flash offset"));
  g.add({1, 1}, {.kind = ControlKind::Indicator,
                 .id = MAIN_FLASH_OFFSET,
                 .format = IndicatorFormat::Hex32,
                 .fixedWidthChars = 18});
  // Stop starts dimmed and is the panel's escapeControl, so Escape reaches it. Its tooltip says
  // the operation stops at the next block, sector or file.
  ControlDescription& stop = g.add({1, 5}, button(MAIN_STOP, "S&top", "stop_operation"));
  stop.tooltip = "Stop at the next block, sector or file (Escape)";
  stop.dimmed = true;
  // Bytes done of total, rate, time left, the sector in hand, retries; the
  // boot's stage before the work begins.
  g.add({2, 0, 1, 6}, label(MAIN_FIGURES, "")).minWidthChars = 70;
  g.columnStretch = {{3, 1}};
}

}  // namespace

// Stacks seven root rows: folder, serial link, NOR, NAND, progress, a button row, and the log
// pane. closeControl makes the close box act as Quit, and the window is resizable.
void DescribeMainPanel(PanelDescription& p) {
  p.title = "Tavrel Dumper";
  GridDescription& root = p.root;
  folderGroup(root);
  linkGroup(root);
  norGroup(root);
  nandGroup(root);
  progressGroup(root);
  GridDescription& buttons = root.addGrid({5, 0});
  // The toggle's initial text matches the hidden log pane. fold_log shows or hides MAIN_LOG_PANE
  // from the toggle's value and swaps its label to Hide or Show.
  buttons.add({0, 0}, {.kind = ControlKind::ToggleButton,
                       .id = MAIN_LOG_TOGGLE,
                       .label = "Show lo&g",
                       .callback = "fold_log"});
  buttons.addStretch({0, 1});
  buttons.add({0, 2}, button(MAIN_QUIT, "&Quit", "dumper_exit"));
  // The log of what the operations did, folded away until asked for; it
  // takes the room the operator gives the window.
  GridDescription& log = root.addGrid({6, 0}, "Log (also in dumper.log)", 1);
  log.id = MAIN_LOG_PANE;
  log.hidden = true;
  log.add({0, 0}, {.kind = ControlKind::TextBox, .id = MAIN_LOG, .minWidthChars = 93,
                   .minHeightLines = 6});
  p.closeControl = MAIN_QUIT;
  p.escapeControl = MAIN_STOP;
  p.resizable = true;
}

// Two menus: Flash opens the erase panel through erase_flash, and Help shows About through
// about_display.
void DescribeMainMenuBar(MenuBarDescription& bar) {
  bar.menus = {
      {"&Flash", {{MENU_FLASH_ERASE, "&Erase NOR or format NAND...", "erase_flash"}}},
      {"&Help", {{MENU_HELP_ABOUT, "&About", "about_display"}}},
  };
}
