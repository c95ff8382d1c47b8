/*
 * Keeps one process-wide pump, swappable by exchange, and runs it when set.
 */
#include "platform/event_pump.h"

#include <utility>

namespace {
EventPump g_pump;
}  // namespace

EventPump InstallEventPump(EventPump pump) { return std::exchange(g_pump, std::move(pump)); }

void ProcessSystemEvents() {
  if (g_pump) g_pump();
}
