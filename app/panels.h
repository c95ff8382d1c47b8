// The window's panel handles, the resource numbers of dumper.uir and
// Utility.uir, and the ids of the controls that the progress, the result
// display and the window's callbacks write.
#pragma once

inline constexpr const char* kDumperUir = "dumper.uir";
inline constexpr const char* kUtilityUir = "Utility.uir";

// Resources of dumper.uir.
inline constexpr int PANEL_TURN_ON = 1;
inline constexpr int PANEL_MAIN = 2;
inline constexpr int PANEL_ERASE_SUCCESSFUL = 3;
inline constexpr int PANEL_ERASE = 4;
inline constexpr int PANEL_TIMEOUT = 5;
inline constexpr int PANEL_DUMP_SUCCESSFUL = 6;
inline constexpr int MENUBAR_MAIN = 1;
// Resources of Utility.uir.
inline constexpr int PANEL_BOOT_ERR = 1;
inline constexpr int PANEL_COMMAND_ERR = 3;
inline constexpr int PANEL_CONF_FILE_ERR = 5;
inline constexpr int PANEL_FLASH_FILE_ERR = 6;
inline constexpr int PANEL_GENERIC_ERR = 7;
inline constexpr int PANEL_LIB_PC_ERR = 8;
inline constexpr int PANEL_TFS_FILE_ERR = 10;

// Controls of the main panel.
inline constexpr int MAIN_PROGRESS_1 = 2;
inline constexpr int MAIN_PROGRESS_2 = 3;
inline constexpr int MAIN_END_SECTOR = 6;
inline constexpr int MAIN_START_SECTOR = 7;
inline constexpr int MAIN_FLASH_OFFSET = 8;
inline constexpr int MAIN_SPEED = 9;
inline constexpr int MAIN_COM_PORT = 10;
inline constexpr int MAIN_NAND_PATH = 27;
// Controls of the erase panel.
inline constexpr int ERASE_MODE = 4;
inline constexpr int ERASE_FLASH_OFFSET = 5;
inline constexpr int ERASE_END_SECTOR = 6;
inline constexpr int ERASE_START_SECTOR = 7;
inline constexpr int ERASE_CURRENT_SECTOR = 8;
// The message control of every error panel of Utility.uir.
inline constexpr int ERR_MESSAGE = 3;

// Handles of the panels on screen (0 when none has been loaded).
extern int dumper;
extern int v_MenuBarHandle;
extern int v_PanelTurnOn;
extern int v_PanelErase;
extern int v_EraseSuccessful;
extern int v_PanelSuccessful;
extern int v_PanelTimeout;
extern int v_PanelBootErr;
extern int v_PanelCommandErr;
extern int v_PanelGenericErr;
extern int v_PanelLibPCErr;
extern int v_PanelFlashFileErr;
extern int v_PanelConfFileErr;
extern int v_PanelTFSFileErr;

// The last progress percentage written to the main panel.
extern int SoftPourcent;

// Writes a percentage to both progress indicators of the main panel and lets
// the window repaint.
void ShowProgress(int percent);
