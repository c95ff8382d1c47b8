/*
 * Checks that an event fan-out passes each announced event to every listener added to it, in the
 * order they were added. A null entry is skipped. Events reach the fan-out only while a
 * ListenerScope has it installed.
 */
#include "report/event_fan_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/listening.h"

namespace {

// Notes which listener heard which event, in one shared order.
class Tagged : public OperationObserver {
 public:
  Tagged(std::string tag, std::vector<std::string>& heard) : tag_(std::move(tag)), heard_(heard) {}
  void onEvent(const OperationEvent& event) override {
    // Records the tag and the event index, so the order of the vector shows who heard what. For
    // example, "bar:0" is the waiting event and "bar:9" is the finish.
    heard_.push_back(tag_ + ":" + std::to_string(event.index()));
  }

 private:
  std::string tag_;
  std::vector<std::string>& heard_;
};

TEST(EventFanOut, EveryListenerHearsEveryEventInTheOrderAdded) {
  std::vector<std::string> heard;
  Tagged bar("bar", heard);
  Tagged summary("summary", heard);
  EventFanOut fanOut;
  fanOut.Add(&bar);
  // The null listener is accepted and hears nothing; no entry for it appears.
  fanOut.Add(nullptr);
  fanOut.Add(&summary);
  {
    const ListenerScope listening(&fanOut);
    Announce(WaitingForHandset{25});
    Announce(OperationFinished{});
  }
  // Each event reaches both listeners before the next event is announced.
  EXPECT_EQ(heard, (std::vector<std::string>{"bar:0", "summary:0", "bar:9", "summary:9"}));
}

}  // namespace
