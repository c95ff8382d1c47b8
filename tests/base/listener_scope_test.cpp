// The listener scope: events reach the listener of the innermost scope, and
// the one before it hears again once that scope ends, a throw included.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/events.h"

namespace {

class Counter : public OperationObserver {
 public:
  void onEvent(const OperationEvent&) override { ++heard; }
  int heard = 0;
};

TEST(ListenerScope, PutsBackTheListenerItReplacedOnEveryPath) {
  Counter outer;
  Counter inner;
  const ListenerScope outerScope(&outer);
  Announce(HandsetAnswered{});
  {
    const ListenerScope innerScope(&inner);
    Announce(HandsetAnswered{});
  }
  Announce(HandsetAnswered{});
  EXPECT_EQ(outer.heard, 2);
  EXPECT_EQ(inner.heard, 1);

  // A run that throws leaves no listener behind that may be gone already.
  EXPECT_THROW(
      {
        const ListenerScope innerScope(&inner);
        throw std::runtime_error("refused");
      },
      std::runtime_error);
  {
    const ListenerScope nobody(nullptr);
    Announce(HandsetAnswered{});
  }
  Announce(HandsetAnswered{});
  EXPECT_EQ(outer.heard, 3);
  EXPECT_EQ(inner.heard, 1);
}

}  // namespace
