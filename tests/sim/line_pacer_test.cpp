// Byte timing of the simulated line: arithmetic on given times, no clock.
#include "sim/line_pacer.h"

#include <gtest/gtest.h>

namespace {

using sim::LineRate;

constexpr int64_t kSecond = 1000000000;
const LineRate kBoot{38400, true};
const LineRate kFast{302325, false};

TEST(LinePacer, BackToBackBytesAreReckonedFromTheBurstsStart) {
  sim::LineClock clock;
  // 11 bits at 38400 bit/s: 286458.3 ns a byte, never rounded more than once.
  EXPECT_EQ(clock.pass(1000, 11, 38400), 1000 + 286458);
  EXPECT_EQ(clock.pass(1000, 11, 38400), 1000 + 572916);
  EXPECT_EQ(clock.pass(2000, 11, 38400), 1000 + 859375);
  // A block of 8197 bytes at speed index 8, queued at once.
  sim::LineClock fast;
  int64_t last = 0;
  for (int i = 0; i < 8197; ++i) last = fast.pass(0, 10, 302325);
  EXPECT_EQ(last, 8197LL * 10 * kSecond / 302325);
}

TEST(LinePacer, AnIdleLineOrANewRateStartsANewBurst) {
  sim::LineClock clock;
  const int64_t first = clock.pass(0, 10, 100000);  // 100 us a byte
  EXPECT_EQ(first, 100000);
  EXPECT_EQ(clock.pass(500000, 10, 100000), 600000) << "ready after the line went idle";
  EXPECT_EQ(clock.pass(0, 11, 100000), 600000 + 110000) << "new framing after the last byte";
}

TEST(LinePacer, UnpacedBytesAreThroughAtOnceAndInOrder) {
  sim::LineClock clock;
  EXPECT_EQ(clock.pass(500, 11, 0), 500);
  EXPECT_EQ(clock.pass(400, 11, 0), 500) << "never before an earlier byte";
}

TEST(LinePacer, ReceivedBytesArriveALineTimeApart) {
  sim::Receiver rx;
  const uint8_t data[] = {1, 2, 3};
  const auto first = rx.take(data, 3, 0, kBoot, true, {38400, -1});
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].at, 286458);
  EXPECT_EQ(first[2].at, 859375);
  EXPECT_EQ(first[2].value, 3);
  EXPECT_EQ(first[2].pc.baud, 38400u);
  // Read while the earlier bytes are still on the line: they queue behind.
  EXPECT_EQ(rx.take(data, 1, 300000, kBoot, true, {})[0].at, 859375 + 286458);
  // Read after the line went quiet.
  EXPECT_EQ(rx.take(data, 1, 5000000, kFast, true, {})[0].at, 5000000 + 33076);
  EXPECT_EQ(rx.take(data, 1, 9000000, kFast, false, {})[0].at, 9000000) << "unpaced";
}

TEST(LinePacer, TransmitterHandsOnWhatHasCrossed) {
  sim::Transmitter tx;
  const sim::Bytes block(30233, 0x55);  // about one second at 302325 bit/s
  tx.send(block, 0, kFast, true);
  EXPECT_EQ(tx.dueCount(0), 0u);
  EXPECT_EQ(tx.dueCount(kSecond / 2), 15116u);
  tx.drop(15116);
  EXPECT_EQ(tx.size(), 30233u - 15116);
  EXPECT_EQ(tx.lastDone(), 30233LL * 10 * kSecond / 302325);
  EXPECT_EQ(tx.nextWake(kSecond / 2, 2000000), kSecond / 2 + 2000000);
  EXPECT_EQ(tx.dueCount(tx.lastDone()), tx.size());
  tx.clear();
  EXPECT_EQ(tx.nextWake(0, 2000000), sim::kNever);
}

}  // namespace
