// Ids of the controls and menu items that only the window's own code and
// layouts name (the ids the operations write are in platform/panels.h).
#pragma once

// Main panel (resource 2 of dumper.uir).
inline constexpr int MAIN_DUMP_NOR = 4;
inline constexpr int MAIN_QUIT = 5;
inline constexpr int MAIN_DUMP_NAND_FILE = 11;
inline constexpr int MAIN_DUMP_NAND_PATH = 12;
inline constexpr int MAIN_COM_PORT_LABEL = 13;
inline constexpr int MAIN_SPEED_LABEL = 14;
inline constexpr int MAIN_START_LABEL = 15;
inline constexpr int MAIN_END_LABEL = 16;
inline constexpr int MAIN_OFFSET_LABEL = 18;
inline constexpr int MAIN_RANGE_HINT = 19;
inline constexpr int MAIN_PROGRESS_LABEL = 20;
inline constexpr int MAIN_DUMP_NAND_ALL = 21;
inline constexpr int MAIN_NAND_FILE = 22;
inline constexpr int MAIN_NAND_FILE_LABEL = 23;
inline constexpr int MAIN_NAND_PATH_LABEL = 24;
inline constexpr int MAIN_PERCENT_LABEL = 25;

// Menu bar 1 of dumper.uir.
inline constexpr int MENU_FLASH_ERASE = 3;
inline constexpr int MENU_HELP_ABOUT = 5;

// Erase panel (resource 4 of dumper.uir).
inline constexpr int ERASE_GO = 2;
inline constexpr int ERASE_FORMAT = 3;
inline constexpr int ERASE_EXIT = 9;
inline constexpr int ERASE_FORMAT_NOTE = 12;
inline constexpr int ERASE_RANGE_HINT = 13;

// The OK button of every result and error panel.
inline constexpr int PANEL_OK = 2;

// The bounds the sector controls accept: the NOR map's 270 sectors.
inline constexpr int kFirstSector = 0;
// The highest serial port number the port control accepts.
inline constexpr int kMaxComPort = 256;
