/*
 * Defines the panel handles that panels.h declares, each 0 until a panel is loaded, and the
 * progress writer, which keeps the last percentage it wrote in SoftPourcent.
 */
#include "app/panels.h"

#include "app/ui.h"

int dumper = 0;
int v_MenuBarHandle = 0;
int v_PanelTurnOn = 0;
int v_PanelErase = 0;
int v_EraseSuccessful = 0;
int v_PanelSuccessful = 0;
int v_PanelTimeout = 0;
int v_PanelBootErr = 0;
int v_PanelCommandErr = 0;
int v_PanelGenericErr = 0;
int v_PanelLibPCErr = 0;
int v_PanelFlashFileErr = 0;
int v_PanelConfFileErr = 0;
int v_PanelTFSFileErr = 0;

int SoftPourcent = 0;

void ShowProgress(int percent) {
  SoftPourcent = percent;
  // Both indicators always receive the same value.
  SetCtrlVal(dumper, MAIN_PROGRESS_1, SoftPourcent);
  SetCtrlVal(dumper, MAIN_PROGRESS_2, SoftPourcent);
  ProcessSystemEvents();
}
