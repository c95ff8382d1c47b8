// The serial operations above the driver: port naming, the read buffer,
// time-outs and what a failed device does to later reads.
#include "platform/serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/scripted_serial.h"
#include "platform/serial_driver.h"
#include "platform/stop.h"
#include "support/pump_counter.h"

namespace {

constexpr int kPort = 3;

// A driver that counts the system calls the serial operations make and hands
// out prepared chunks, one per read call, each holding 1, 2, 3 ...
struct CallLog {
  int64_t nowMs = 0;  // virtual time: each wait of the driver moves it on
  int reads = 0;
  int lastReadTimeoutMs = -1;
  int longestReadWaitMs = 0;
  int longestWriteWaitMs = 0;
  std::deque<int> readResults;  // byte counts to hand out; a negative value is an error
  bool acceptWrites = true;
  int writeResult = 0;  // what a write answers when acceptWrites is false
};
CallLog* g_log = nullptr;

class CountingDriver final : public SerialDriver {
 public:
  int configure(const LineSettings&) override { return 0; }
  void setDtr(bool) override {}
  void flushInput() override {}
  void flushOutput() override {}
  int outputQueueLength() override { return 0; }
  int write(const uint8_t*, size_t count, int timeoutMs) override {
    if (g_log->acceptWrites) return static_cast<int>(count);
    g_log->longestWriteWaitMs = std::max(g_log->longestWriteWaitMs, timeoutMs);
    g_log->nowMs += timeoutMs;
    return g_log->writeResult;
  }
  int read(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    ++g_log->reads;
    g_log->lastReadTimeoutMs = timeoutMs;
    if (g_log->readResults.empty()) {
      g_log->longestReadWaitMs = std::max(g_log->longestReadWaitMs, timeoutMs);
      g_log->nowMs += timeoutMs;
      return 0;
    }
    const int n = g_log->readResults.front();
    g_log->readResults.pop_front();
    for (int i = 0; i < n && static_cast<size_t>(i) < capacity; ++i) {
      buffer[i] = static_cast<uint8_t>(i + 1);
    }
    return n;
  }
};

class CountedPort : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log_;
    InstallClock([]() -> int64_t { return g_log->nowMs; });
    InstallSerialOpener([](const char*, const LineSettings&, int&) -> std::unique_ptr<SerialDriver> {
      return std::make_unique<CountingDriver>();
    });
    ASSERT_EQ(OpenComConfig(kPort, "COM3", 38400, kParityEven, 8, 1, 65536, 65536), 0);
  }
  void TearDown() override {
    CloseCom(kPort);
    InstallSerialOpener(nullptr);
    InstallClock(nullptr);
    ClearStopRequest();
    g_log = nullptr;
  }
  CallLog log_;
};

TEST_F(CountedPort, OneSystemCallBringsInWhatArrivedAndLaterReadsComeFromMemory) {
  log_.readResults = {5};
  for (int want = 1; want <= 5; ++want) EXPECT_EQ(ComRdByte(kPort), want);
  EXPECT_EQ(log_.reads, 1);

  log_.readResults = {3, 3};
  uint8_t buf[6] = {};
  EXPECT_EQ(ComRd(kPort, buf, 4), 4);
  EXPECT_EQ(log_.reads, 3);
  EXPECT_EQ(ComRdNoWait(kPort, buf, 6), 2);  // the two left in memory
  EXPECT_EQ(buf[0], 2);
  EXPECT_EQ(buf[1], 3);
  EXPECT_EQ(log_.reads, 4);  // and one look at the device, which had nothing
}

// A wait lasts the port time-out in all, in slices short enough for the event
// pump to keep a window alive and to see a stop request.
TEST_F(CountedPort, EveryReadAndWriteIsBoundedByThePortTimeOutInShortSlices) {
  constexpr int kSliceMs = 20;
  SetComTime(kPort, 25);
  int64_t start = log_.nowMs;
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(log_.nowMs - start, 25000);
  EXPECT_EQ(log_.longestReadWaitMs, kSliceMs);

  log_.acceptWrites = false;
  start = log_.nowMs;
  EXPECT_EQ(ComWrtByte(kPort, 0x44), kComErrWriteTimeout);
  EXPECT_EQ(log_.nowMs - start, 25000);
  EXPECT_EQ(log_.longestWriteWaitMs, kSliceMs);

  SetComTime(kPort, 10);
  uint8_t buf[2];
  start = log_.nowMs;
  EXPECT_EQ(ComRdEach(kPort, buf, 2), 0);
  EXPECT_EQ(log_.nowMs - start, 10000);
  // A look without waiting never waits.
  start = log_.nowMs;
  ComRdNoWait(kPort, buf, 2);
  EXPECT_EQ(log_.lastReadTimeoutMs, 0);
  EXPECT_EQ(log_.nowMs, start);
}

// The operator stops after `afterPumps` turns of the event pump, as Ctrl-C or
// the window's Stop does in the middle of a wait.
void StopAfterPumps(PumpCounter& face, int afterPumps) {
  face.onPump([afterPumps](int pumps) {
    if (pumps == afterPumps) RequestStop(2);
  });
}

// Every waiting call ends at the first slice after the request, long before
// its time-out, and keeps what had come.
TEST_F(CountedPort, AStopRequestedDuringAWaitEndsItAtOnce) {
  SetComTime(kPort, 25);
  uint8_t buf[8] = {};
  struct Case {
    const char* name;
    std::deque<int> readResults;
    std::function<int()> call;
    int want;
  };
  const Case cases[] = {
      {"ComRdByte", {}, [] { return ComRdByte(kPort); }, kComStopped},
      {"ComRd", {3}, [&] { return ComRd(kPort, buf, 8); }, 3},
      {"ComRdEach", {2}, [&] { return ComRdEach(kPort, buf, 8); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearStopRequest();
    PumpCounter face;
    StopAfterPumps(face, 5);
    log_.readResults = c.readResults;
    const int64_t start = log_.nowMs;
    EXPECT_EQ(c.call(), c.want);
    EXPECT_EQ(face.count(), 5);
    EXPECT_LE(log_.nowMs - start, 5 * 20);
    EXPECT_EQ(StopSignal(), 2);
    EXPECT_FALSE(ComPortFailed(kPort));  // a stop is no fault of the device
  }
  ClearStopRequest();
  PumpCounter face;
  StopAfterPumps(face, 5);
  log_.acceptWrites = false;
  const int64_t start = log_.nowMs;
  EXPECT_EQ(ComWrtByte(kPort, 0x44), kComErrWriteTimeout);
  EXPECT_LE(log_.nowMs - start, 5 * 20);
}

// With a stop already requested nothing waits, but what has arrived is
// still handed over.
TEST_F(CountedPort, AfterAStopRequestReadsTakeWhatIsThereWithoutWaiting) {
  SetComTime(kPort, 25);
  RequestStop();
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(StopSignal(), 0);
  log_.readResults = {2};
  uint8_t buf[4] = {};
  EXPECT_EQ(ComRd(kPort, buf, 4), 2);
  EXPECT_EQ(ComRdByte(kPort), kComStopped);
  EXPECT_EQ(ComRdEach(kPort, buf, 4), 0);
  EXPECT_EQ(log_.nowMs, 0);
  EXPECT_EQ(log_.lastReadTimeoutMs, 0);
  ClearStopRequest();
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(log_.nowMs, 25000);
}

TEST(StopRequest, TheFirstRequestNamesTheSignalUntilCleared) {
  ClearStopRequest();
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(StopSignal(), 0);
  RequestStop(15);
  RequestStop(2);
  EXPECT_TRUE(StopRequested());
  EXPECT_EQ(StopSignal(), 15);
  ClearStopRequest();
  EXPECT_FALSE(StopRequested());
  EXPECT_EQ(StopSignal(), 0);
}

// A read error must not make a later read spin on the device or wait out
// the time-out again: every read ends at once, as a time-out would.
TEST_F(CountedPort, AfterADeviceErrorReadsEndAtOnceWithoutTouchingTheDevice) {
  log_.readResults = {2, kComErrIo, 4};
  uint8_t buf[8] = {};
  EXPECT_EQ(ComRd(kPort, buf, 8), 2);
  const int readsAfterError = log_.reads;
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(ComRd(kPort, buf, 8), 0);
  EXPECT_EQ(ComRdEach(kPort, buf, 8), 0);
  EXPECT_EQ(ComRdNoWait(kPort, buf, 8), 0);
  EXPECT_EQ(log_.reads, readsAfterError);
}

TEST_F(CountedPort, AByteWriteThatDoesNotGoOutIsAWriteTimeOut) {
  log_.acceptWrites = false;
  log_.writeResult = 0;
  EXPECT_EQ(ComWrtByte(kPort, 0x44), kComErrWriteTimeout);
  log_.writeResult = kComErrIo;
  EXPECT_EQ(ComWrtByte(kPort, 0x44), kComErrIo);
}

TEST(SerialOperations, ComWrtByteSendsTheLowEightBits) {
  ScriptedPort port;
  ASSERT_EQ(OpenComConfig(kPort, "COM3", 38400, kParityEven, 8, 1, 65536, 65536), 0);
  for (const int value : {0x1BE, kComTimeout, 0x00, 0xFF}) EXPECT_EQ(ComWrtByte(kPort, value), 1);
  EXPECT_EQ(port.written(), Bytes({0xBE, 0x9D, 0x00, 0xFF}));
}

TEST(SerialOperations, FlushInQAlsoDropsBytesAlreadyInTheReadBuffer) {
  ScriptedPort port;
  port.handset({0x01, 0x02, 0x03});
  ASSERT_EQ(OpenComConfig(kPort, "COM3", 38400, kParityEven, 8, 1, 65536, 65536), 0);
  SetComTime(kPort, 1);
  EXPECT_EQ(ComRdByte(kPort), 0x01);
  EXPECT_EQ(FlushInQ(kPort), 0);
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
}

TEST(SerialOperations, GetOutQLenReportsWhatTheDriverHasNotSent) {
  ScriptedPort port;
  ASSERT_EQ(OpenComConfig(kPort, "COM3", 38400, kParityEven, 8, 1, 65536, 65536), 0);
  port.setOutputQueueLength(1234);
  EXPECT_EQ(GetOutQLen(kPort), 1234);
  port.setOutputQueueLength(0);
  EXPECT_EQ(GetOutQLen(kPort), 0);
}

// Closing twice, or using a port never opened, fails softly.
TEST(SerialOperations, APortThatIsNotOpenAnswersWithoutHarm) {
  ScriptedPort port;
  uint8_t buf[4] = {};
  struct Case {
    const char* name;
    int got;
    int want;
  };
  const Case cases[] = {
      {"CloseCom", CloseCom(kPort), kComErrNotOpen},
      {"SetCTSMode", SetCTSMode(kPort, 0), kComErrNotOpen},
      {"SetXMode", SetXMode(kPort, 0), kComErrNotOpen},
      {"ComSetEscape", ComSetEscape(kPort, kEscapeClearDtr), kComErrNotOpen},
      {"SetComTime", SetComTime(kPort, 25), kComErrNotOpen},
      {"FlushInQ", FlushInQ(kPort), kComErrNotOpen},
      {"FlushOutQ", FlushOutQ(kPort), kComErrNotOpen},
      {"GetOutQLen", GetOutQLen(kPort), kComErrNotOpen},
      {"ComWrtByte", ComWrtByte(kPort, 0x44), kComErrNotOpen},
      {"ComWrt", ComWrt(kPort, buf, 4), kComErrNotOpen},
      {"ComRdByte", ComRdByte(kPort), kComTimeout},
      {"ComRd", ComRd(kPort, buf, 4), 0},
      {"ComRdEach", ComRdEach(kPort, buf, 4), 0},
      {"ComRdNoWait", ComRdNoWait(kPort, buf, 4), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  EXPECT_TRUE(port.events().empty());
  EXPECT_EQ(port.nowMs(), 0);
}

}  // namespace
