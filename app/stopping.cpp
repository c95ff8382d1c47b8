/*
 * Lets the operator stop a running operation. The Stop callback requests a stop and dims its
 * button, and ShowStoppedPanel loads and shows the "Stopped" panel. While a CloseBoxAsksToStop
 * lives, a close box on a busy panel becomes a question, and a yes answer runs the same stop path.
 */
#include "app/stopping.h"

#include "app/callbacks.h"
#include "app/control_ids.h"
#include "app/panels.h"
#include "platform/stop.h"
#include "app/ui.h"

int v_PanelStopped = 0;

namespace {

constexpr const char* kStoppedText = "Stopped";
constexpr const char* kStopQuestionTitle = "Stop the operation?";
constexpr const char* kStopQuestion =
    "An operation is running. Stop it at the next block, sector or file?\n"
    "What it has finished so far is kept.";
constexpr const char* kStopAnswer = "Stop";

}  // namespace

int stop_operation(int, int, int event, void*, int, int) {
  // Only a commit while an operation runs does anything, and every path returns 0.
  if (event != EVENT_COMMIT || !OperationRunning()) return 0;
  RequestStop(0);
  // The button has done its work; the operation ends at its next boundary.
  SetCtrlAttribute(dumper, MAIN_STOP, ATTR_DIMMED, 1);
  return 0;
}

void ShowStoppedPanel() {
  v_PanelStopped = LoadPanel(0, kDumperUir, PANEL_STOPPED);
  SetCtrlVal(v_PanelStopped, STOPPED_MESSAGE, kStoppedText);
  DisplayPanel(v_PanelStopped);
}

CloseBoxAsksToStop::CloseBoxAsksToStop() {
  SetBusyCloseHandler([](int) {
    if (!OperationRunning() || StopRequested()) return;
    AskPopup(kStopQuestionTitle, kStopQuestion, kStopAnswer, [](bool stop) {
      // Running is checked again because the operation may have ended while the question was open.
      if (stop && OperationRunning()) stop_operation(dumper, MAIN_STOP, EVENT_COMMIT, nullptr, 0, 0);
    });
  });
}

CloseBoxAsksToStop::~CloseBoxAsksToStop() {
  SetBusyCloseHandler(nullptr);
  // A question still open has nothing left to stop.
  CloseQuestions();
}
