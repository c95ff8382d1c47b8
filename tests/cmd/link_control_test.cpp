/*
 * Checks the link commands a download runs after the boot: the speed change with its table of
 * rates, the confirmation at the new rate, the PMU, GPIO and switch-off commands, and the wrapper
 * that retries the speed change and then sends the PMU command. The fixture initialises the port
 * as the boot leaves it. Scripted replies are either queued on the handset or tied to each PC
 * write by AnswerWrites. Each recorded event carries the line settings in force, so the tests can
 * tell the rate and parity each byte went out at, and the simulated clock shows how many time-outs
 * were waited.
 */
#include "cmd/link_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cmd/data_block.h"
#include "link/uart.h"
#include "platform/stop.h"
#include "support/pump_counter.h"

namespace {

// Matches the 25 s passed to dwl12_0UartInit in SetUp; waits before any speed change are counted
// in this unit.
constexpr int64_t kBootTimeoutMs = 25000;

class LinkControlTest : public ::testing::Test {
 protected:
  // The port as the boot leaves it: 38400 bit/s, even parity, 25 s.
  void SetUp() override { ASSERT_EQ(dwl12_0UartInit(kCmdPort, 38400, 2, 25), 1); }
  // Line settings in force when the PC wrote `bytes` (the first such write from `from`).
  const SerialEvent* WriteOf(const Bytes& bytes, size_t from = 0) const {
    // Returns a pointer into the port's event log, or nullptr when no write carried exactly these
    // bytes.
    const auto& events = port.events();
    for (size_t i = from; i < events.size(); ++i) {
      if (events[i].type == SerialEvent::Write && events[i].bytes == bytes) return &events[i];
    }
    return nullptr;
  }
  // Returns the last reconfiguration of the port, or nullptr if there was none; after a speed
  // change that is the switch to the new rate.
  const SerialEvent* LastConfigure() const {
    const SerialEvent* found = nullptr;
    for (const SerialEvent& e : port.events()) {
      if (e.type == SerialEvent::Configure) found = &e;
    }
    return found;
  }
  ScriptedPort port;
};

// One row of the PC speed table: its index, the five-byte block sent for it, the rate the port
// must end at, and whether the rate needs the GPIO command.
struct SpeedRow {
  int32_t index;
  Bytes block;
  long baud;
  bool gpio;
};

// The fifth byte of each block is the low byte of the sum of its first three. For row 2, 0x80 +
// 0xFF + 0xFD = 0x27C, which is sent as 0x7C. The fourth byte is left out of the sum.
const SpeedRow kSpeedRows[] = {
    {0, {0x00, 0xFF, 0xEB, 0x01, 0xEA}, 38400, false},
    {1, {0x00, 0xFF, 0xF9, 0x01, 0xF8}, 115200, false},
    {2, {0x80, 0xFF, 0xFD, 0x02, 0x7C}, 230400, false},
    {3, {0x00, 0xFF, 0xFC, 0x01, 0xFB}, 203125, true},
    {4, {0xB0, 0xFF, 0xFD, 0x02, 0xAC}, 220338, true},
    {5, {0x60, 0xFF, 0xFD, 0x02, 0x5C}, 240740, true},
    {6, {0x20, 0xFF, 0xFD, 0x02, 0x1C}, 260000, true},
    {7, {0x00, 0xFF, 0xFD, 0x01, 0xFC}, 270833, true},
    {8, {0xB0, 0xFF, 0xFE, 0x02, 0xAD}, 302325, true},
};

class SpeedChange : public LinkControlTest, public ::testing::WithParamInterface<SpeedRow> {};

// The exchange is E0 acknowledged by C0, the block answered by C3 and a zero byte, then E9
// answered by CA. The block must go out at 38400 with even parity and E9 at the row's rate with no
// parity, so the port has to be reconfigured between them.
TEST_P(SpeedChange, SendsTheRowAndItsSumThenConfirmsAtTheNewRate) {
  const SpeedRow& row = GetParam();
  port.expect({0xE0}).handset({0xC0}).expect(row.block).handset({0xC3, 0x00});
  port.expect({0xE9}).handset({0xCA});
  EXPECT_EQ(dwl11_50ChangeSpeed(10, kCmdPort, row.index), 1);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(port.written(), Concat({{0xE0}, row.block, {0xE9}}));
  const SerialEvent* block = WriteOf(row.block);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->settings.baud, 38400);
  EXPECT_EQ(block->settings.parity, kParityEven);
  const SerialEvent* confirm = WriteOf({0xE9});
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->settings.baud, row.baud);
  EXPECT_EQ(confirm->settings.parity, kParityNone);
}

// Rows 3 to 8, whose rates are not 38400, 115200 or 230400, send 0xEB; the other rows write
// nothing and still return 1.
TEST_P(SpeedChange, GpioSetUpOnlyForTheRatesThatAreNotStandard) {
  const SpeedRow& row = GetParam();
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  context.v_SpeedIndex = row.index;
  port.handset({0xC0, 0xC9});
  EXPECT_EQ(dwl11_8SetGPIO(context), 1);
  EXPECT_EQ(port.written(), row.gpio ? Bytes{0xEB} : Bytes{});
}

INSTANTIATE_TEST_SUITE_P(Rows, SpeedChange, ::testing::ValuesIn(kSpeedRows));

// The rate of each non-standard row is 812500 divided by the divisor, rounded down. The divisor is
// 65536 minus the 16-bit value of bytes 1 and 2, plus byte 0 over 256. Row 4 gives 3 + 176/256 =
// 3.6875, and 812500 / 3.6875 = 220338.98, so the rate is 220338.
TEST(SpeedTables, NonStandardRatesFollowFromTheirDivisor) {
  for (int i = 3; i < kPcSpeeds; ++i) {
    const uint8_t* row = a_SpeedParameters[i];
    const double divisor = (65536 - (row[1] << 8 | row[2])) + row[0] / 256.0;
    EXPECT_EQ(a_PCSpeedValue[i], static_cast<uint32_t>(std::floor(812500 / divisor))) << i;
  }
  EXPECT_EQ(a_SpeedParameters[12][0], 0x70);
}

// replies answers each PC write in turn. finalBaud is the rate the port is left at, which is
// 230400 once the block was accepted, even if the confirmation then fails.
struct SpeedFailure {
  const char* name;
  std::vector<Bytes> replies;  // to each write of the PC in turn
  int32_t status;
  Bytes written;
  long finalBaud;
};

const Bytes kRow2 = {0x80, 0xFF, 0xFD, 0x02, 0x7C};

class SpeedChangeFailure : public LinkControlTest,
                           public ::testing::WithParamInterface<SpeedFailure> {};

// Refusal or silence after E0 gives 2, and after the block gives 7. A non-zero or missing byte
// after C3 gives 8, and four unanswered E9 give 9. The switch to 230400 happens only after C3 and
// 0x00 have arrived.
TEST_P(SpeedChangeFailure, EndsWithItsCode) {
  const SpeedFailure& c = GetParam();
  AnswerWrites(port, c.replies);
  EXPECT_EQ(dwl11_50ChangeSpeed(10, kCmdPort, 2), c.status);
  EXPECT_EQ(port.written(), c.written);
  EXPECT_EQ(port.settings().baud, c.finalBaud);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedChangeFailure,
    ::testing::Values(
        SpeedFailure{"CommandRefused", {{0x55}}, 2, {0xE0}, 38400},
        SpeedFailure{"CommandTimeOut", {}, 2, {0xE0}, 38400},
        SpeedFailure{"ParametersRefused", {{0xC0}, {0xC4}}, 7, Concat({{0xE0}, kRow2}), 38400},
        SpeedFailure{"ParametersTimeOut", {{0xC0}}, 7, Concat({{0xE0}, kRow2}), 38400},
        SpeedFailure{"BadChecksum", {{0xC0}, {0xC3, 0x01}}, 8, Concat({{0xE0}, kRow2}), 38400},
        SpeedFailure{"ChecksumTimeOut", {{0xC0}, {0xC3}}, 8, Concat({{0xE0}, kRow2}), 38400},
        SpeedFailure{"NeverConfirmed", {{0xC0}, {0xC3, 0x00}, {0x11}, {0x22}, {0x33}, {0x44}}, 9,
                     Concat({{0xE0}, kRow2, {0xE9, 0xE9, 0xE9, 0xE9}}), 230400},
        SpeedFailure{"ConfirmedAtTheFourthTry",
                     {{0xC0}, {0xC3, 0x00}, {0x11}, {0x22}, {0x33}, {0xCA}}, 1,
                     Concat({{0xE0}, kRow2, {0xE9, 0xE9, 0xE9, 0xE9}}), 230400}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the four E9 tries waits the 10000 ms command time-out, not the 25 s of the boot, so the
// rate change also sets the new time-out.
TEST_F(LinkControlTest, ConfirmationWaitsTheNewTimeOutForEachTry) {
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}});
  EXPECT_EQ(dwl11_50ChangeSpeed(10, kCmdPort, 2), 9);
  EXPECT_EQ(port.nowMs(), 4 * kCommandTimeoutMs);
}

// Indices -1, 9 and 12 have no PC rate and give 9 before any byte is sent.
TEST_F(LinkControlTest, SpeedIndexWithoutAPcRateSendsNothing) {
  for (int32_t index : {-1, 9, 12}) EXPECT_EQ(dwl11_50ChangeSpeed(10, kCmdPort, index), 9);
  EXPECT_TRUE(port.written().empty());
}

// With the output queue empty, the port is reconfigured at once, at 0 ms on the simulated clock.
TEST_F(LinkControlTest, RateChangesOnlyOnceTheQueueHasDrained) {
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}, {0xCA}});
  EXPECT_EQ(dwl11_50ChangeSpeed(10, kCmdPort, 2), 1);
  const SerialEvent* configure = LastConfigure();
  ASSERT_NE(configure, nullptr);
  EXPECT_EQ(configure->atMs, 0);
  EXPECT_EQ(configure->settings.baud, 230400);
}

// A queue that stays at 5 bytes delays the switch by one command time-out; after that the rate
// still changes and the call succeeds.
TEST_F(LinkControlTest, DrainWaitGivesUpAfterTheTimeOutWhenTheQueueNeverEmpties) {
  port.setOutputQueueLength(5);
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}, {0xCA}});
  EXPECT_EQ(dwl11_50ChangeSpeed(10, kCmdPort, 2), 1);
  const SerialEvent* configure = LastConfigure();
  ASSERT_NE(configure, nullptr);
  EXPECT_EQ(configure->atMs, kCommandTimeoutMs);
  EXPECT_EQ(configure->settings.baud, 230400);
}

// The pump callback requests a stop on its first call, which ends the drain wait well before the
// time-out. The stop is cleared afterwards so that it does not reach later tests.
TEST_F(LinkControlTest, DrainWaitEndsAtOnceOnAStop) {
  port.setOutputQueueLength(5);
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}, {0xCA}});
  PumpCounter pump;
  pump.onPump([](int) { RequestStop(); });
  dwl11_50ChangeSpeed(10, kCmdPort, 2);
  ClearStopRequest();
  const SerialEvent* configure = LastConfigure();
  ASSERT_NE(configure, nullptr);
  EXPECT_LT(configure->atMs, 100);
}

// A queue length of kComErrIo is taken as a driver error and ends the wait at once.
TEST_F(LinkControlTest, DrainWaitGivesUpAtOnceOnADriverError) {
  port.setOutputQueueLength(kComErrIo);
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}, {0xCA}});
  EXPECT_EQ(dwl11_50ChangeSpeed(10, kCmdPort, 2), 1);
  const SerialEvent* configure = LastConfigure();
  ASSERT_NE(configure, nullptr);
  EXPECT_EQ(configure->atMs, 0);
}

// Five 0x55 bytes are queued but only four E0 are written: the wrapper stops after four refused
// attempts and returns the refusal code 2.
TEST_F(LinkControlTest, WrapperMakesAtMostFourSpeedAttempts) {
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  port.handset({0x55, 0x55, 0x55, 0x55, 0x55});
  EXPECT_EQ(dwl11_0SetSpeedAndPMU(context), 2);
  EXPECT_EQ(port.written(), Bytes({0xE0, 0xE0, 0xE0, 0xE0}));
}

// The empty replies let the four E9 time out, so the first attempt ends with the port at 230400.
// The second attempt then starts with E0 at that rate rather than going back to 38400.
TEST_F(LinkControlTest, WrapperRetriesFromE0AtTheRateThePortHasThen) {
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  // First attempt: parameters taken, confirmation never answered.
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}, {}, {}, {}, {}, {0xC0}, {0xC3, 0x00}, {0xCA}});
  EXPECT_EQ(dwl11_0SetSpeedAndPMU(context), 1);
  const Bytes attempt = Concat({{0xE0}, kRow2});
  EXPECT_EQ(port.written(), Concat({attempt, {0xE9, 0xE9, 0xE9, 0xE9}, attempt, {0xE9}}));
  std::vector<long> ratesOfE0;
  for (const SerialEvent& e : port.events()) {
    if (e.type == SerialEvent::Write && e.bytes == Bytes{0xE0}) ratesOfE0.push_back(e.settings.baud);
  }
  EXPECT_EQ(ratesOfE0, (std::vector<long>{38400, 230400}));
}

// When v_PMUFlag is not set, nothing follows the confirmed speed change.
TEST_F(LinkControlTest, NoPmuCommandUnlessTheFlagIsSet) {
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}, {0xCA}});
  EXPECT_EQ(dwl11_0SetSpeedAndPMU(context), 1);
  EXPECT_EQ(port.written(), Concat({{0xE0}, kRow2, {0xE9}}));
}

// Each EF is answered by C0 and a byte other than CF, which gives 10 three times. The fourth
// scripted reply is never asked for, and the wrapper returns 10.
TEST_F(LinkControlTest, PmuIsSentAfterTheSpeedAndRetriedThreeTimes) {
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  context.v_PMUFlag = 1;
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}, {0xCA}, {0xC0, 0x11}, {0xC0, 0x22}, {0xC0, 0x33},
                      {0xC0, 0xCF, 0x00}});
  EXPECT_EQ(dwl11_0SetSpeedAndPMU(context), 10);
  EXPECT_EQ(port.written(), Concat({{0xE0}, kRow2, {0xE9, 0xEF, 0xEF, 0xEF}}));
}

// A refusal comes first, then a missing CF, then C0 CF with an arbitrary third byte, so the third
// EF succeeds and the wrapper returns 1.
TEST_F(LinkControlTest, PmuSucceedsAtTheThirdAttempt) {
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  context.v_PMUFlag = 1;
  AnswerWrites(port, {{0xC0}, {0xC3, 0x00}, {0xCA}, {0x55}, {0xC0, 0x22}, {0xC0, 0xCF, 0x77}});
  EXPECT_EQ(dwl11_0SetSpeedAndPMU(context), 1);
  EXPECT_EQ(port.written(), Concat({{0xE0}, kRow2, {0xE9, 0xEF, 0xEF, 0xEF}}));
}

// A command that takes only the port, the bytes the handset sends before falling silent, and the
// number of 25 s time-outs the clock must show afterwards.
struct ReplyCase {
  const char* name;
  int32_t (*command)(int32_t port);
  Bytes replies;  // silence follows
  int32_t status;
  Bytes written;
  int64_t timeouts;
};

class ReplyJudged : public LinkControlTest, public ::testing::WithParamInterface<ReplyCase> {};

// The simulated clock tells whether the command waited for a byte that never came.
TEST_P(ReplyJudged, GivesItsCode) {
  const ReplyCase& c = GetParam();
  port.handset(c.replies).silence();
  EXPECT_EQ(c.command(kCmdPort), c.status);
  EXPECT_EQ(port.written(), c.written);
  EXPECT_EQ(port.nowMs(), c.timeouts * kBootTimeoutMs);
}

// PMU: C0 then CF gives 1 even when the third byte times out, C0 then another byte gives 10, and
// anything else gives 2. GPIO: C0 C9 gives 1, a first byte other than C0 gives 2, and a wrong or
// missing second byte gives 21. Switch-off: only C0 gives 1, anything else 20. Confirmation: E9 is
// sent up to four times until CA arrives, else the result is 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyJudged,
    ::testing::Values(
        ReplyCase{"PmuDone", &dwl11_52SetPMU, {0xC0, 0xCF, 0x42}, 1, {0xEF}, 0},
        ReplyCase{"PmuLastByteMissing", &dwl11_52SetPMU, {0xC0, 0xCF}, 1, {0xEF}, 1},
        ReplyCase{"PmuRefused", &dwl11_52SetPMU, {0xC1}, 2, {0xEF}, 0},
        ReplyCase{"PmuNotCompleted", &dwl11_52SetPMU, {0xC0, 0xCE}, 10, {0xEF}, 0},
        ReplyCase{"PmuTimeOut", &dwl11_52SetPMU, {}, 2, {0xEF}, 1},
        ReplyCase{"GpioDone", &dwl11_53SetGPIO, {0xC0, 0xC9}, 1, {0xEB}, 0},
        ReplyCase{"GpioRefused", &dwl11_53SetGPIO, {0x9D}, 2, {0xEB}, 0},
        ReplyCase{"GpioNotCompleted", &dwl11_53SetGPIO, {0xC0, 0xC0}, 21, {0xEB}, 0},
        ReplyCase{"GpioTimeOut", &dwl11_53SetGPIO, {0xC0}, 21, {0xEB}, 1},
        ReplyCase{"SwitchOff", &dwl11_7SwitchOffCommand, {0xC0}, 1, {0xE8}, 0},
        ReplyCase{"SwitchOffRefused", &dwl11_7SwitchOffCommand, {0xC1}, 20, {0xE8}, 0},
        ReplyCase{"SwitchOffTimeOut", &dwl11_7SwitchOffCommand, {}, 20, {0xE8}, 1},
        ReplyCase{"ConfirmFirstTry", &dwl11_51SpeedControl, {0xCA}, 1, {0xE9}, 0},
        ReplyCase{"ConfirmThirdTry", &dwl11_51SpeedControl, {0x00, 0xCB, 0xCA}, 1,
                  {0xE9, 0xE9, 0xE9}, 0},
        ReplyCase{"NeverConfirmed", &dwl11_51SpeedControl, {0x00, 0x00, 0x00, 0x00, 0xCA}, 9,
                  {0xE9, 0xE9, 0xE9, 0xE9}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Row 8 needs the GPIO command, and the code 21 of a failed GPIO reply is returned unchanged.
TEST_F(LinkControlTest, GpioFailureIsHandedUp) {
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  context.v_SpeedIndex = 8;
  port.handset({0xC0, 0x00});
  EXPECT_EQ(dwl11_8SetGPIO(context), 21);
}

}  // namespace
