// The scripted port itself: what its script steps mean on the virtual clock.
// Every protocol test of the project relies on these semantics.
#include "support/scripted_serial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/stop.h"
#include "support/pump_counter.h"

namespace {

constexpr int kPort = 4;

// Opens the scripted port like the boot does, with a time-out in seconds.
void Open(int timeoutSeconds, long baud = 38400, int parity = kParityEven) {
  ASSERT_EQ(OpenComConfig(kPort, "COM4", baud, parity, 8, 1, 65536, 65536), 0);
  SetComTime(kPort, timeoutSeconds);
}

std::vector<int> ReadBytes(int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(ComRdByte(kPort));
  return out;
}

TEST(ScriptedPort, HandsetBytesWaitForTheExpectedAnswer) {
  ScriptedPort port;
  port.handset({0xBE}).expect({0x44}).handset({0xA0});
  Open(25);

  EXPECT_EQ(ComRdByte(kPort), 0xBE);
  // 0xA0 is held back until the PC has answered 0x44: the read times out.
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(port.nowMs(), 25000);
  ASSERT_EQ(ComWrtByte(kPort, 0x44), 1);
  EXPECT_EQ(ComRdByte(kPort), 0xA0);
  EXPECT_TRUE(port.finished());
  EXPECT_TRUE(port.mismatches().empty());
}

TEST(ScriptedPort, AnExpectationMayBeMetByManyWritesAndOneWriteMayMeetMany) {
  ScriptedPort port;
  port.expect({0x01, 0x02, 0x03}).handset({0xC0}).expect({0x04}).expect({0x05}).handset({0xC1});
  Open(10);

  ComWrtByte(kPort, 0x01);
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);  // two bytes still owed
  const uint8_t rest[] = {0x02, 0x03};
  ComWrt(kPort, rest, 2);
  EXPECT_EQ(ComRdByte(kPort), 0xC0);
  const uint8_t both[] = {0x04, 0x05};
  ComWrt(kPort, both, 2);
  EXPECT_EQ(ComRdByte(kPort), 0xC1);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(port.written(), Bytes({0x01, 0x02, 0x03, 0x04, 0x05}));
}

TEST(ScriptedPort, AWrongAnswerIsReportedInWords) {
  ScriptedPort port;
  port.expect({0x44}).handset({0xA0});
  Open(25);

  ComWrtByte(kPort, 0x45);
  ASSERT_EQ(port.mismatches().size(), 1u);
  EXPECT_EQ(port.mismatches()[0], "expected 44, the PC sent 45");
}

// The handset receives what the PC sends while it is pausing; its next
// expect() step then finds those bytes.
TEST(ScriptedPort, BytesSentWhileTheHandsetPausesMeetTheNextExpectation) {
  ScriptedPort port;
  port.handset({0xBE}).pause(500).expect({0x44}).handset({0xA0});
  Open(1);
  EXPECT_EQ(ComRdByte(kPort), 0xBE);
  ComWrtByte(kPort, 0x44);
  EXPECT_EQ(ComRdByte(kPort), 0xA0);
  EXPECT_EQ(port.nowMs(), 500);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_TRUE(port.finished());
}

TEST(ScriptedPort, BytesNoExpectationWaitsForAreOnlyLogged) {
  ScriptedPort port;
  port.handset({0xBE});
  Open(25);
  ComWrtByte(kPort, 0x44);
  EXPECT_EQ(ComRdByte(kPort), 0xBE);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(port.written(), Bytes({0x44}));
}

// A silence lasts: every wait after it expires whole, what the PC sends then
// is only logged, and script steps after it never play.
TEST(ScriptedPort, ASilenceOutlastsEveryLaterWait) {
  ScriptedPort port;
  port.handset({0x01}).silence().expect({0x44}).handset({0x02});
  Open(3);

  EXPECT_EQ(ComRdByte(kPort), 0x01);
  // A look without waiting costs no time.
  uint8_t b = 0;
  EXPECT_EQ(ComRdNoWait(kPort, &b, 1), 0);
  EXPECT_EQ(port.nowMs(), 0);
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(port.nowMs(), 3000);
  ComWrtByte(kPort, 0x44);
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(port.nowMs(), 6000);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_FALSE(port.finished()) << "the steps after the silence are left";
}

// A stop raised from the event pump ends the wait at once in virtual time;
// the next wait waits out its own whole time-out.
TEST(ScriptedPort, AStopFromTheEventPumpEndsAWaitAtOnce) {
  ScriptedPort port;
  port.silence();
  Open(25);
  PumpCounter face;
  face.onPump([](int pumps) {
    if (pumps == 3) RequestStop();
  });
  EXPECT_EQ(ComRdByte(kPort), kComStopped);
  EXPECT_EQ(face.count(), 3);
  EXPECT_EQ(port.nowMs(), 3 * 20);
  ClearStopRequest();
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(port.nowMs(), 3 * 20 + 25000);
  EXPECT_TRUE(port.finished());
}

// A pause is virtual time counted from its start: a stop during it leaves the
// rest of the pause to the next wait.
TEST(ScriptedPort, AStopDuringAPauseKeepsTheBytesAfterIt) {
  ScriptedPort port;
  port.pause(1000).handset({0x07});
  Open(25);
  PumpCounter face;
  face.onPump([](int pumps) {
    if (pumps == 10) RequestStop();
  });
  uint8_t buf[4] = {};
  EXPECT_EQ(ComRd(kPort, buf, 4), 0);
  EXPECT_EQ(port.nowMs(), 10 * 20);
  ClearStopRequest();
  EXPECT_EQ(ComRd(kPort, buf, 1), 1);
  EXPECT_EQ(buf[0], 0x07);
  EXPECT_EQ(port.nowMs(), 1000);
}

TEST(ScriptedPort, APauseLongerThanTheTimeOutCostsOneTimeOutThenEnds) {
  ScriptedPort port;
  port.pause(1500).handset({0x7E});
  Open(1);

  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(port.nowMs(), 1000);
  EXPECT_EQ(ComRdByte(kPort), 0x7E);
  // The pause is measured from its start, not from each read.
  EXPECT_EQ(port.nowMs(), 1500);
}

// ComRd has one deadline for the whole block; ComRdEach allows a whole
// time-out between two bytes.
TEST(ScriptedPort, BlockReadDeadlineAgainstPerByteGap) {
  struct Case {
    const char* name;
    int (*read)(int, void*, int);
    int64_t pauseMs;
    int wantCount;
    int64_t wantNowMs;
  };
  const Case cases[] = {
      {"ComRd, pauses within the deadline", &ComRd, 400, 6, 800},
      {"ComRd, pauses past the deadline", &ComRd, 600, 4, 1000},
      {"ComRdEach, gaps shorter than the time-out", &ComRdEach, 900, 6, 1800},
      {"ComRdEach, a gap longer than the time-out", &ComRdEach, 1100, 2, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPort port;
    port.handset({1, 2}).pause(c.pauseMs).handset({3, 4}).pause(c.pauseMs).handset({5, 6});
    Open(1);
    uint8_t buf[6] = {};
    EXPECT_EQ(c.read(kPort, buf, 6), c.wantCount);
    EXPECT_EQ(port.nowMs(), c.wantNowMs);
    for (int i = 0; i < c.wantCount; ++i) EXPECT_EQ(buf[i], i + 1);
  }
}

TEST(ScriptedPort, AfterAHangupReadsEndAtOnceAndWritesFail) {
  ScriptedPort port;
  port.handset({0x11, 0x22}).hangup();
  Open(25);

  uint8_t buf[4] = {};
  EXPECT_EQ(ComRd(kPort, buf, 4), 2);  // what came before the hang-up
  EXPECT_EQ(buf[1], 0x22);
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
  EXPECT_EQ(port.nowMs(), 0);  // no time-out was waited for
  EXPECT_LT(ComWrtByte(kPort, 0x44), 0);
  EXPECT_LT(GetOutQLen(kPort), 0);
  EXPECT_TRUE(port.written().empty());
}

TEST(ScriptedPort, RecordsEveryWriteWithTheLineSettingsAndDtrInForce) {
  ScriptedPort port;
  Open(25, 38400, kParityEven);
  ComSetEscape(kPort, kEscapeSetDtr);
  ComWrtByte(kPort, 0x44);
  ComSetEscape(kPort, kEscapeClearDtr);
  // The speed change re-opens the open port at another rate.
  ASSERT_EQ(OpenComConfig(kPort, "COM4", 230400, kParityNone, 8, 1, 65536, 65536), 0);
  ComWrtByte(kPort, 0xE9);

  std::vector<SerialEvent> writes;
  int opens = 0;
  int configures = 0;
  for (const SerialEvent& e : port.events()) {
    if (e.type == SerialEvent::Write) writes.push_back(e);
    opens += e.type == SerialEvent::Open;
    configures += e.type == SerialEvent::Configure;
  }
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(configures, 1);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].bytes, Bytes({0x44}));
  EXPECT_EQ(writes[0].settings.baud, 38400);
  EXPECT_EQ(writes[0].settings.parity, kParityEven);
  EXPECT_TRUE(writes[0].dtr);
  EXPECT_EQ(writes[1].bytes, Bytes({0xE9}));
  EXPECT_EQ(writes[1].settings.baud, 230400);
  EXPECT_EQ(writes[1].settings.parity, kParityNone);
  EXPECT_FALSE(writes[1].dtr);
}

TEST(ScriptedPort, AResponderAnswersEachWrite) {
  ScriptedPort port;
  port.respondWith([](const Bytes& written, Bytes& reply) {
    for (uint8_t b : written) reply.push_back(static_cast<uint8_t>(b ^ 0xFF));
  });
  Open(10);
  const uint8_t cmd[] = {0x00, 0x0F};
  ComWrt(kPort, cmd, 2);
  EXPECT_EQ(ReadBytes(3), (std::vector<int>{0xFF, 0xF0, kComTimeout}));
}

TEST(ScriptedPort, FinishedOnlyOnceTheWholeScriptHasPlayed) {
  ScriptedPort port;
  port.handset({0x01}).expect({0x02});
  Open(10);
  EXPECT_FALSE(port.finished());
  ComRdByte(kPort);
  EXPECT_FALSE(port.finished());  // the expectation is still open
  ComWrtByte(kPort, 0x02);
  EXPECT_TRUE(port.finished());
}

TEST(ScriptedPort, AFailedOpenLeavesNothingOpen) {
  ScriptedPort port;
  port.failNextOpen(kComErrNoDevice);
  EXPECT_EQ(OpenComConfig(kPort, "COM4", 38400, kParityEven, 8, 1, 65536, 65536), kComErrNoDevice);
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(ComWrtByte(kPort, 0x44), kComErrNotOpen);
  // Only the next open fails.
  EXPECT_EQ(OpenComConfig(kPort, "COM4", 38400, kParityEven, 8, 1, 65536, 65536), 0);
  EXPECT_TRUE(port.isOpen());
}

TEST(ScriptedPort, ClosesWhatTheCodeLeftOpenAndGivesBackTheRealClock) {
  {
    ScriptedPort port;
    Open(25);
    EXPECT_EQ(ClockNowMs(), 0);
  }
  EXPECT_EQ(GetOutQLen(kPort), kComErrNotOpen);
  EXPECT_GT(ClockNowMs(), 0);
}

}  // namespace
