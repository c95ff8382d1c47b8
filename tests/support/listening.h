// Operation listeners for tests: installed for the life of the fixture member
// that holds them, and one that keeps every event it hears.
#pragma once

#include <vector>

#include "base/events.h"

template <class Observer>
class Listening : public Observer {
 private:
  ListenerScope scope_{this};
};

class EventLog : public OperationObserver {
 public:
  void onEvent(const OperationEvent& event) override { events.push_back(event); }

  template <class Event>
  std::vector<Event> all() const {
    std::vector<Event> found;
    for (const OperationEvent& event : events) {
      if (const auto* e = std::get_if<Event>(&event)) found.push_back(*e);
    }
    return found;
  }

  std::vector<OperationEvent> events;
};
