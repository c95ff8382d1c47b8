/*
 * Checks the flash erase commands against a scripted handset: the bytes each command sends, how
 * the one-byte acknowledgement is judged, and how the erase result and the NAND erase reply map to
 * status codes. The port is opened as it stands after the speed change before each exchange. Each
 * case scripts the handset's bytes first, then calls the command and compares the return value
 * with the bytes the PC wrote.
 */
#include "cmd/erase.h"

#include <gtest/gtest.h>

#include "cmd/data_block.h"

namespace {

class EraseTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenCommandPort(), 0); }
  ScriptedPort port;
};

// One erase call: the command byte, address and size passed in, the handset's acknowledgement, the
// status expected and every byte the PC should have written.
struct EraseCase {
  const char* name;
  uint8_t command;
  uint32_t address;
  uint32_t size;
  Bytes ack;  // empty: time-out
  int32_t status;
  Bytes written;
};

class EraseCommand : public EraseTest, public ::testing::WithParamInterface<EraseCase> {};

// A 0xC1 acknowledgement stops the call right after the command byte. Any other byte that is not
// 0xC0, or silence, still lets the parameters go out before the call returns 11.
TEST_P(EraseCommand, SendsItsParametersUnlessRefused) {
  const EraseCase& c = GetParam();
  port.handset(c.ack).silence();
  EXPECT_EQ(dwl11_4EraseFlash(c.command, c.address, c.size, 1, kCmdPort), c.status);
  EXPECT_EQ(port.written(), c.written);
}

// Command, then 0x01, then the size 0x00010000 as 00 01 00 00, then the address 0x02010000 as 02
// 01 00 00, each most significant byte first; in kSector8k the size 0x2000 becomes 00 00 20 00 and
// the address 0x027F0000 becomes 02 7F 00 00.
const Bytes kSector64k = {0xE4, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00};
const Bytes kSector8k = {0xE4, 0x01, 0x00, 0x00, 0x20, 0x00, 0x02, 0x7F, 0x00, 0x00};

// 0xE3 sends only the four address bytes after the command, and 0xE2 sends only the command byte,
// whatever size is passed.
INSTANTIATE_TEST_SUITE_P(
    Cases, EraseCommand,
    ::testing::Values(
        EraseCase{"Sector64k", 0xE4, 0x02010000, 0x10000, {0xC0}, 1, kSector64k},
        EraseCase{"Sector8k", 0xE4, 0x027F0000, 0x2000, {0xC0}, 1, kSector8k},
        EraseCase{"SectorRefused", 0xE4, 0x02010000, 0x10000, {0xC1}, 11, {0xE4}},
        EraseCase{"SectorOtherAck", 0xE4, 0x02010000, 0x10000, {0x55}, 11, kSector64k},
        EraseCase{"SectorTimeOut", 0xE4, 0x02010000, 0x10000, {}, 11, kSector64k},
        EraseCase{"AddressErase", 0xE3, 0x02030000, 0, {0xC0}, 1,
                  {0xE3, 0x02, 0x03, 0x00, 0x00}},
        EraseCase{"AddressEraseRefused", 0xE3, 0x02030000, 0, {0xC1}, 11, {0xE3}},
        EraseCase{"AddressEraseOtherAck", 0xE3, 0x02030000, 0, {0xC2}, 11,
                  {0xE3, 0x02, 0x03, 0x00, 0x00}},
        EraseCase{"BareErase", 0xE2, 0x02030000, 0x10000, {0xC0}, 1, {0xE2}},
        EraseCase{"BareEraseOtherAck", 0xE2, 0x02030000, 0x10000, {0x00}, 11, {0xE2}}),
    [](const auto& info) { return std::string(info.param.name); });

// The command byte goes alone, then the parameters go in three writes of 1, 4 and 4 bytes, so the
// sizes of the recorded writes are checked and not just their concatenation.
TEST_F(EraseTest, ParametersGoInThreeWrites) {
  port.handset({0xC0});
  ASSERT_EQ(dwl11_4EraseFlash(0xE4, 0x02010000, 0x10000, 1, kCmdPort), 1);
  std::vector<size_t> sizes;
  for (const SerialEvent& e : port.events()) {
    if (e.type == SerialEvent::Write) sizes.push_back(e.bytes.size());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 4, 4}));
}

// replies are the handset's bytes before a trailing 0x5A; statusLeftUnread says the last reply
// must still be waiting in the port when the call returns.
struct ResultCase {
  const char* name;
  int32_t projectType;
  Bytes replies;  // silence follows
  int32_t status;
  bool statusLeftUnread;
};

class EraseResult : public EraseTest, public ::testing::WithParamInterface<ResultCase> {};

// Nothing is written, and one more read after the call shows how far the call consumed: 0x5A when
// every reply was taken, or the unread status byte when the first byte was not 0xC5. For project
// types 1 and 2 a leading 0xC5 is required, else the result is 12. After it, F6 gives 1, F3 13, F4
// 14, F5 15 and anything else 16. Type 0 reads the status byte alone.
TEST_P(EraseResult, MapsTheStatusByte) {
  const ResultCase& c = GetParam();
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  context.v_ProjectType = c.projectType;
  port.handset(c.replies).handset({0x5A});
  EXPECT_EQ(dwl11_5FlashEraseResult(context), c.status);
  EXPECT_TRUE(port.written().empty());
  const int next = ComRdByte(kCmdPort);
  EXPECT_EQ(next, c.statusLeftUnread ? c.replies.back() : 0x5A);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EraseResult,
    ::testing::Values(ResultCase{"Done", 2, {0xC5, 0xF6}, 1, false},
                      ResultCase{"Failed", 2, {0xC5, 0xF3}, 13, false},
                      ResultCase{"FailedDq6", 2, {0xC5, 0xF4}, 14, false},
                      ResultCase{"FailedDq6Bis", 2, {0xC5, 0xF5}, 15, false},
                      ResultCase{"OtherStatus", 2, {0xC5, 0xF7}, 16, false},
                      ResultCase{"NotTakenInHand", 2, {0xC4, 0xF6}, 12, true},
                      ResultCase{"Type1NeedsC5Too", 1, {0x00, 0xF6}, 12, true},
                      ResultCase{"Type0ReadsOnlyTheStatus", 0, {0xF6}, 1, false},
                      ResultCase{"Type0Failed", 0, {0xF3}, 13, false},
                      ResultCase{"Type0C5IsAStatus", 0, {0xC5}, 16, false}),
    [](const auto& info) { return std::string(info.param.name); });

// After 0xC5 the status byte never comes, so the read waits exactly one 10000 ms time-out and the
// result is 16, as for an unknown status.
TEST_F(EraseTest, MissingStatusCostsOneTimeOutAndCountsAsDefaultAbort) {
  DownloadContext context;
  context.v_ComPort = kCmdPort;
  port.handset({0xC5}).silence();
  EXPECT_EQ(dwl11_5FlashEraseResult(context), 16);
  EXPECT_EQ(port.nowMs(), kCommandTimeoutMs);
}

// 0xEC is answered by one byte: only 0xC0 gives 1 and anything else gives 22. The byte that
// follows is left in the port.
TEST(NandErase, AcknowledgeAloneIsJudged) {
  struct Case {
    Bytes reply;
    int32_t status;
  } cases[] = {{{0xC0}, 1}, {{0x02}, 22}, {{0xC1}, 22}, {{0x9D}, 22}};
  for (const Case& c : cases) {
    ScriptedPort port;
    ASSERT_EQ(OpenCommandPort(), 0);
    port.expect({0xEC}).handset(c.reply).handset({0x02});
    EXPECT_EQ(dwl11_9NANDflash_erase(kCmdPort), c.status);
    EXPECT_EQ(port.written(), Bytes({0xEC}));
    // The completion byte is the caller's to read.
    EXPECT_EQ(ComRdByte(kCmdPort), 0x02);
  }
}

// Silence costs exactly one command time-out on the simulated clock.
TEST(NandErase, TimeOutIsARefusal) {
  ScriptedPort port;
  ASSERT_EQ(OpenCommandPort(), 0);
  port.silence();
  EXPECT_EQ(dwl11_9NANDflash_erase(kCmdPort), 22);
  EXPECT_EQ(port.nowMs(), kCommandTimeoutMs);
}

}  // namespace
