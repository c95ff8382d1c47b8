#include "platform/stop.h"

#include <atomic>

namespace {
// Set from a signal handler, so both must be lock-free.
std::atomic<bool> g_stop{false};
std::atomic<int> g_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

void RequestStop(int signalNumber) {
  int none = 0;
  g_signal.compare_exchange_strong(none, signalNumber);
  g_stop.store(true);
}

bool StopRequested() { return g_stop.load(); }

int StopSignal() { return g_signal.load(); }

void ClearStopRequest() {
  g_signal.store(0);
  g_stop.store(false);
}
