/*
 * Holds the current listener, which each ListenerScope swaps in and restores on exit; Announce
 * forwards each event to it.
 */
#include "base/events.h"

namespace {
OperationObserver* g_observer = nullptr;
}  // namespace

ListenerScope::ListenerScope(OperationObserver* listener) : previous_(g_observer) {
  g_observer = listener;
}

ListenerScope::~ListenerScope() { g_observer = previous_; }

void Announce(const OperationEvent& event) {
  if (g_observer != nullptr) g_observer->onEvent(event);
}
