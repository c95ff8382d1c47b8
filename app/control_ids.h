// Ids of the controls and menu items that only the window's own code and
// layouts name (the ids the progress listeners write are in app/panels.h).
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
// Added around the controls above: stopping, the figures of the running
// operation, the log pane and the device behind the port number.
inline constexpr int MAIN_STOP = 30;
inline constexpr int MAIN_FIGURES = 31;
inline constexpr int MAIN_LOG = 32;
inline constexpr int MAIN_LOG_TOGGLE = 33;
inline constexpr int MAIN_PORT_DEVICE = 34;
// The fold-away log pane around MAIN_LOG, shown while MAIN_LOG_TOGGLE is in.
inline constexpr int MAIN_LOG_PANE = 35;
// The serial devices found, chosen directly; the COM number follows.
inline constexpr int MAIN_DEVICE = 36;
inline constexpr int MAIN_DEVICE_LABEL = 37;
// The work folder, the button that changes it, and whether each file the
// operations read is there.
inline constexpr int MAIN_WORK_FOLDER = 38;
inline constexpr int MAIN_CHOOSE_FOLDER = 39;
inline constexpr int MAIN_SPM_STATE = 40;
inline constexpr int MAIN_FLASH_TXT_STATE = 41;
inline constexpr int MAIN_TFS_STATE = 42;
// The file the NOR dump appends to, and the button that changes it.
inline constexpr int MAIN_OUTPUT_FILE = 43;
inline constexpr int MAIN_CHOOSE_OUTPUT = 44;

// Menu bar 1 of dumper.uir.
inline constexpr int MENU_FLASH_ERASE = 3;
inline constexpr int MENU_HELP_ABOUT = 5;

// Erase panel (resource 4 of dumper.uir).
inline constexpr int ERASE_GO = 2;
inline constexpr int ERASE_FORMAT = 3;
inline constexpr int ERASE_EXIT = 9;
inline constexpr int ERASE_FORMAT_NOTE = 12;
inline constexpr int ERASE_RANGE_HINT = 13;
inline constexpr int ERASE_FIGURES = 20;
// The sector being erased and its offset, shown only while an erase runs
// and until its result is acknowledged.
inline constexpr int ERASE_PROGRESS_PANE = 21;

// The switch-on prompt (resource 1 of dumper.uir).
inline constexpr int TURN_ON_STAGE = 2;
inline constexpr int TURN_ON_STOP = 3;
inline constexpr int TURN_ON_TEXT = 4;

// The panel that tells an operation stopped by the operator (resource 7).
inline constexpr int PANEL_STOPPED = 7;
inline constexpr int STOPPED_MESSAGE = 3;

// The question before a NOR dump into dump.txt while an interrupted dump's
// record waits beside it (resource 8): Resume, Start over or Cancel.
inline constexpr int PANEL_PENDING_DUMP = 8;
inline constexpr int PENDING_MESSAGE = 3;
inline constexpr int PENDING_RESUME = 5;
inline constexpr int PENDING_START_OVER = 6;
inline constexpr int PENDING_CANCEL = 7;

// The OK button of every result and error panel.
inline constexpr int PANEL_OK = 2;
// Below the message of every result and error panel: where the operation
// ended, what it kept, and in plain words what to do about a problem.
inline constexpr int RESULT_DETAILS = 4;
// The button that continues a NOR dump that stopped or failed.
inline constexpr int RESULT_RESUME = 5;

// The bounds the sector controls accept: the NOR map's 270 sectors.
inline constexpr int kFirstSector = 0;
// The highest serial port number the port control accepts.
inline constexpr int kMaxComPort = 256;
