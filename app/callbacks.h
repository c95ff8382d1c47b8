// The window's callbacks, bound to controls and menu items by name, and the
// plain functions that lock, unlock and clear the panels.
#pragma once

#include <cstdint>

// Main panel.
int select_port(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
// The device list: the device chosen, with the COM number it answers to.
int select_device(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
// Asks for another work folder and works there from then on.
int choose_work_folder(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
// Asks for another file for the NOR dump to append to.
int choose_output_file(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int dwl51_62MMISelectSpeed(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
int select_start(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int select_end(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int select_nand_file(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int dumper_exit(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
void about_display(int menuBar, int menuItem, void* callbackData, int panel);
// The log button: shows the log pane while it is in, folds it away when out.
int fold_log(int panel, int control, int event, void* callbackData, int eventData1,
             int eventData2);
void InitControls();

// Erase panel.
void erase_flash(int menuBar, int menuItem, void* callbackData, int panel);
int erase_exit(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int erase_select(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int erase_start(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int erase_end(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
void InitControls_erase();
// Shows the erase's progress (the sector being erased, its offset, the
// figures) while an erase runs and until its result is acknowledged; idle,
// the panel hides them.
void ShowEraseProgress(bool shown);
// True from the erase panel's opening to its closing.
bool ErasePanelOpen();
// Dims the main-panel controls that an open erase panel keeps dimmed.
void DimMainBesideErasePanel();
// The range the operator last typed on the erase panel, kept for the whole run.
extern int32_t prior_value_start;
extern int32_t prior_value_end;

// The six actions.
int dumper_start(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int Dump_NAND_File(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int Dump_NAND_Flex_File(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int Dump_NAND_All_File(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int erase_go(int panel, int control, int event, void* callbackData, int eventData1,
             int eventData2);
int format_volume(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
// The Resume button of a result panel: continues the NOR dump that ended
// there from its first missing block.
int resume_dump(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
// The question before a dump into dump.txt while an interrupted dump's
// record waits: Start over removes that dump's blocks (its record proves
// which) and dumps the panel's range afresh; Cancel changes nothing. Its
// Resume is resume_dump.
int start_over_dump(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int pending_dump_cancel(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
// True while an action runs, from its lock to the end of its callback.
bool OperationRunning();

// Locking, and the acknowledgement of the result panels.
void LockDuringDumping();
void UnlockAfterDump();
void LockDuringErasing();
void UnlockAfterErasing();
int dump_successOK(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int erase_success_ok(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int timeout_ok(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
// The OK of the description-file error panels: discards the panel it is on.
int description_error_ok(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);

// Hands the panels of dumper.uir and Utility.uir and the callbacks above to
// the engine; called before the first LoadPanel.
void RegisterDumperResources();
