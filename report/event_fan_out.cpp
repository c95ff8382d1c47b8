/*
 * Forwards each event, unchanged, to every listener added, in the order they were added.
 */
#include "report/event_fan_out.h"

void EventFanOut::Add(OperationObserver* listener) {
  if (listener != nullptr) listeners_.push_back(listener);
}

void EventFanOut::onEvent(const OperationEvent& event) {
  for (OperationObserver* listener : listeners_) listener->onEvent(event);
}
