/*
 * Returns milliseconds from the installed source when one is set, and from
 * std::chrono::steady_clock otherwise.
 */
#include "platform/clock.h"

#include <chrono>

namespace {
ClockSource g_source = nullptr;
}

int64_t ClockNowMs() {
  if (g_source != nullptr) return g_source();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void InstallClock(ClockSource source) { g_source = source; }
