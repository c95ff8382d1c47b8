// The event pump of the tests: counts its turns and acts at each, as an
// operator acting while the program waits. Installed for its own life.
#pragma once

#include <functional>
#include <utility>

#include "platform/event_pump.h"

class PumpCounter {
 public:
  PumpCounter()
      : previous_(InstallEventPump([this] {
          ++count_;
          if (action_) action_(count_);
        })) {}
  ~PumpCounter() { InstallEventPump(std::move(previous_)); }
  PumpCounter(const PumpCounter&) = delete;
  PumpCounter& operator=(const PumpCounter&) = delete;

  int count() const { return count_; }
  // Runs at each turn with the count so far.
  void onPump(std::function<void(int)> action) { action_ = std::move(action); }

 private:
  int count_ = 0;
  std::function<void(int)> action_;
  EventPump previous_;
};
