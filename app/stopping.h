// Stopping a running operation from the window: the Stop buttons, Escape,
// and a close box used while an operation runs; the panel that tells the
// operator the operation stopped.
#pragma once

// The "Stopped" panel (resource 7 of dumper.uir), or 0.
extern int v_PanelStopped;

// The Stop buttons of the main panel and of the switch-on prompt: asks the
// running operation to stop at its next block, sector or file.
int stop_operation(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// Shows the "Stopped" panel; its OK restores the panels as timeout_ok does.
void ShowStoppedPanel();

// While one lives, a close box used on a panel whose close button is dimmed
// asks whether to stop the running operation.
class CloseBoxAsksToStop {
 public:
  CloseBoxAsksToStop();
  ~CloseBoxAsksToStop();
  CloseBoxAsksToStop(const CloseBoxAsksToStop&) = delete;
  CloseBoxAsksToStop& operator=(const CloseBoxAsksToStop&) = delete;
};
