#include <signal.h>
#include <unistd.h>

#include "platform/stop.h"
#include "platform/stop_signals.h"

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// A shell reports a program ended by signal n with this status plus n.
constexpr int kSignalExitBase = 128;

void OnStopSignal(int signalNumber) {
  // The operator insists: end now, without waiting for a block boundary.
  if (StopRequested()) ::_exit(kSignalExitBase + signalNumber);
  RequestStop(signalNumber);
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signalNumber : kStopSignals) sigaction(signalNumber, &action, nullptr);
}
