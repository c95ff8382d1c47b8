// Opening and closing the handset's port, as the boot and the speed change
// do, checked on the scripted port's record of the line.
#include "link/uart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_serial.h"
#include "platform/serial.h"

namespace {

std::vector<SerialEvent::Type> Types(const ScriptedPort& port) {
  std::vector<SerialEvent::Type> out;
  for (const SerialEvent& e : port.events()) out.push_back(e.type);
  return out;
}

TEST(UartInit, BootOpensAtEvenParityWithDtrLowQueuesEmptyAndTheBootTimeOut) {
  ScriptedPort port;
  port.silence();
  ASSERT_EQ(dwl12_0UartInit(4, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);

  EXPECT_TRUE(port.isOpen());
  EXPECT_EQ(port.settings().baud, 38400);
  EXPECT_EQ(port.settings().parity, kParityEven);
  EXPECT_EQ(port.settings().dataBits, 8);
  EXPECT_EQ(port.settings().stopBits, 1);
  EXPECT_FALSE(port.dtr());
  const std::vector<SerialEvent::Type> want = {SerialEvent::Open, SerialEvent::FlushIn,
                                               SerialEvent::FlushOut, SerialEvent::Dtr};
  EXPECT_EQ(Types(port), want);
  EXPECT_EQ(ComRdByte(4), kComTimeout);
  EXPECT_EQ(port.nowMs(), 25000);
}

// The speed change re-configures the open port at every rate of the speed
// table with no parity; the bytes after it go out at the new settings.
TEST(UartInit, ReinitOnTheOpenPortSwitchesItToTheNewRate) {
  const int32_t rates[] = {38400, 115200, 230400, 203125, 220338, 240740, 260000, 270833, 302325};
  for (const int32_t rate : rates) {
    SCOPED_TRACE(rate);
    ScriptedPort port;
    port.handset({0xC0}).silence();
    ASSERT_EQ(dwl12_0UartInit(4, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
    ComWrtByte(4, 0xE0);
    EXPECT_EQ(ComRdByte(4), 0xC0);
    ASSERT_EQ(dwl12_0UartInit(4, rate, kParityNone, kCommandTimeoutSeconds), 1);
    ComWrtByte(4, 0xE9);

    int opens = 0;
    std::vector<SerialEvent> writes;
    for (const SerialEvent& e : port.events()) {
      opens += e.type == SerialEvent::Open;
      if (e.type == SerialEvent::Write) writes.push_back(e);
    }
    EXPECT_EQ(opens, 1);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].settings.baud, 38400);
    EXPECT_EQ(writes[0].settings.parity, kParityEven);
    EXPECT_EQ(writes[1].settings.baud, rate);
    EXPECT_EQ(writes[1].settings.parity, kParityNone);
    EXPECT_EQ(writes[1].settings.dataBits, 8);
    EXPECT_EQ(writes[1].settings.stopBits, 1);
    // Reads now wait the command time-out.
    const int64_t before = port.nowMs();
    EXPECT_EQ(ComRdByte(4), kComTimeout);
    EXPECT_EQ(port.nowMs() - before, 10000);
  }
}

TEST(UartInit, AReinitDiscardsWhatTheOldSettingsBroughtIn) {
  ScriptedPort port;
  port.handset({0xC0, 0x55, 0x66});
  ASSERT_EQ(dwl12_0UartInit(4, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  EXPECT_EQ(ComRdByte(4), 0xC0);
  ASSERT_EQ(dwl12_0UartInit(4, 230400, kParityNone, kCommandTimeoutSeconds), 1);
  EXPECT_EQ(ComRdByte(4), kComTimeout);
}

TEST(UartInit, APortThatCannotBeOpenedGivesTheEngineErrorAndLeavesNothingOpen) {
  for (const int error : {kComErrNoDevice, kComErrBadSettings}) {
    SCOPED_TRACE(error);
    ScriptedPort port;
    port.failNextOpen(error);
    const int32_t status = dwl12_0UartInit(4, kBootBaud, kParityEven, kBootTimeoutSeconds);
    EXPECT_EQ(status, error);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.events().empty());  // no DTR, flush or time-out on a closed port
    EXPECT_EQ(ComWrtByte(4, 0x44), kComErrNotOpen);
  }
}

TEST(UartStop, LowersDtrThenCloses) {
  ScriptedPort port;
  ASSERT_EQ(dwl12_0UartInit(4, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
  ComSetEscape(4, kEscapeSetDtr);
  const size_t before = port.events().size();
  dwl12_1UartStop(4);

  ASSERT_EQ(port.events().size(), before + 2);
  EXPECT_EQ(port.events()[before].type, SerialEvent::Dtr);
  EXPECT_FALSE(port.events()[before].dtr);
  EXPECT_EQ(port.events()[before + 1].type, SerialEvent::Close);
  EXPECT_FALSE(port.isOpen());
}

// Every action stops the port, even when its boot never opened it.
TEST(UartStop, OnAPortThatIsNotOpenDoesNothing) {
  ScriptedPort port;
  dwl12_1UartStop(4);
  dwl12_1UartStop(4);
  EXPECT_TRUE(port.events().empty());
  // And a later open works as usual.
  EXPECT_EQ(dwl12_0UartInit(4, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
}

}  // namespace
