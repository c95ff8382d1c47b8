#include "platform/stop.h"

#include <atomic>

namespace {
// No request yet; otherwise the signal number of the first one (0 for none).
constexpr int kNoRequest = -1;
// Set from a signal handler, so it must be lock-free.
std::atomic<int> g_request{kNoRequest};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

void RequestStop(int signalNumber) {
  int expected = kNoRequest;
  // Only the first request names the signal; later ones find it taken.
  g_request.compare_exchange_strong(expected, signalNumber < 0 ? 0 : signalNumber);
}

bool StopRequested() { return g_request.load() != kNoRequest; }

int StopSignal() {
  const int value = g_request.load();
  return value == kNoRequest ? 0 : value;
}

void ClearStopRequest() { g_request.store(kNoRequest); }
