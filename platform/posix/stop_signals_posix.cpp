// The first SIGINT, SIGTERM or SIGHUP asks the running operation to stop;
// the handlers then step aside, so that a second one ends the program.
#include <csignal>

#include "platform/stop.h"
#include "platform/stop_signals.h"

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnStopSignal(int signalNumber) {
  RequestStop(signalNumber);
  for (const int s : kStopSignals) std::signal(s, SIG_DFL);
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : kStopSignals) sigaction(s, &action, nullptr);
}
