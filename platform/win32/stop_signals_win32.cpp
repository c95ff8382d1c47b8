// Ctrl-C and Ctrl-Break in the Windows console request a stop, as SIGINT does
// on POSIX; a second one ends the program at once.
#include <windows.h>

#include "platform/stop.h"
#include "platform/stop_signals.h"

namespace {

// The signal number of an interrupt, and the status a shell shows for it.
constexpr int kInterruptSignal = 2;
constexpr UINT kInterruptExitStatus = 128 + kInterruptSignal;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (StopRequested()) ::ExitProcess(kInterruptExitStatus);
  RequestStop(kInterruptSignal);
  return TRUE;
}

}  // namespace

void InstallStopSignals() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }
