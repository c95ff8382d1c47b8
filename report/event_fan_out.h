// One installed listener that hands every operation event to several: the
// command-line tool feeds its bar, its summary and its event stream at once.
#pragma once

#include <vector>

#include "base/events.h"

class EventFanOut : public OperationObserver {
 public:
  // Adds a listener (not owned); events reach the listeners in the order added.
  void Add(OperationObserver* listener);
  void onEvent(const OperationEvent& event) override;

 private:
  std::vector<OperationObserver*> listeners_;
};
