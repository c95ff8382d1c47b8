// The Win32 back end on a real port: under Wine, scripts/test-wine puts a
// silent pseudo-terminal behind a COM port and names its number in
// DUMPER_TEST_COM. Without that variable there is no port to test on.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/serial.h"
#include "platform/stop.h"
#include "support/pump_counter.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

long ElapsedMs(SteadyClock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since).count());
}

// User and kernel time of this process so far, in milliseconds.
long CpuMs() {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto ms = [](const FILETIME& t) {
    return static_cast<long>(((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
                             10000);
  };
  return ms(kernel) + ms(user);
}

class SilentComPort : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* number = std::getenv("DUMPER_TEST_COM");
    if (number == nullptr || *number == '\0') GTEST_SKIP() << "DUMPER_TEST_COM names no port";
    port_ = std::atoi(number);
  }
  void TearDown() override {
    if (port_ > 0) CloseCom(port_);
    ClearStopRequest();
  }
  int open(long baud, int parity) {
    return OpenComConfig(port_, ("COM" + std::to_string(port_)).c_str(), baud, parity, 8, 1, 512,
                         512);
  }
  int port_ = 0;
};

// Every rate of the speed table, the non-standard ones included, as the
// boot and the speed change set them: even parity at 38400 bit/s, then the
// open port re-configured without parity.
TEST_F(SilentComPort, TakesEveryRateOfTheSpeedTable) {
  const long rates[] = {38400, 115200, 230400, 203125, 220338, 240740, 260000, 270833, 302325};
  for (const long rate : rates) {
    SCOPED_TRACE(std::to_string(rate) + " bit/s");
    ASSERT_EQ(open(38400, kParityEven), 0);
    EXPECT_EQ(open(rate, kParityNone), 0);
    EXPECT_EQ(CloseCom(port_), 0);
  }
}

// Wine on a pseudo-terminal refuses even parity on a line left at even
// parity, so the waiting tests leave the line without parity.

// A read on a silent line waits out the time-out without spinning.
TEST_F(SilentComPort, ASilentLineTimesOutAfterTheTimeOutWithoutBusyWaiting) {
  ASSERT_EQ(open(38400, kParityNone), 0);
  SetComTime(port_, 1);
  PumpCounter pump;
  const long cpuBefore = CpuMs();
  const auto start = SteadyClock::now();
  EXPECT_EQ(ComRdByte(port_), kComTimeout);
  const long elapsed = ElapsedMs(start);
  EXPECT_GE(elapsed, 950);
  EXPECT_LT(elapsed, 5000);
  EXPECT_GT(pump.count(), 1);
  EXPECT_LT(CpuMs() - cpuBefore, elapsed / 2);
}

TEST_F(SilentComPort, AStopFromTheEventPumpEndsTheWaitAtOnce) {
  ASSERT_EQ(open(38400, kParityNone), 0);
  SetComTime(port_, 25);
  PumpCounter pump;
  pump.onPump([](int pumps) {
    if (pumps == 3) RequestStop(2);
  });
  const auto start = SteadyClock::now();
  EXPECT_EQ(ComRdByte(port_), kComStopped);
  EXPECT_LT(ElapsedMs(start), 2000);
}

}  // namespace
