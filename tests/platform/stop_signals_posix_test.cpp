// The stop signals: the first asks for a stop and names its signal, a second
// ends the program at once with the status a shell gives that signal.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/stop.h"

namespace {

TEST(StopSignals, TheFirstSignalRequestsAStopNamingIt) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    ClearStopRequest();
    InstallStopSignals();
    ASSERT_EQ(std::raise(signalNumber), 0);
    EXPECT_TRUE(StopRequested());
    EXPECT_EQ(StopSignal(), signalNumber);
  }
  ClearStopRequest();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

TEST(StopSignals, ASecondSignalEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        ClearStopRequest();
        InstallStopSignals();
        std::raise(SIGINT);
        std::raise(SIGTERM);
        std::_Exit(0);  // not reached when the second signal ends the program
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
}

}  // namespace
