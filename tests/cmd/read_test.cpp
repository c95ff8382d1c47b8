/*
 * Drives the two block reads against a scripted serial port: each test queues the bytes the code
 * must write (expect), the handset's replies, pauses and silence, then checks the status, the
 * buffer, the written bytes and the simulated clock. dwl11_6ReadCommand sends a command byte,
 * waits for 0xC0, sends length and address, waits for 0xC7 and then reads the block and its
 * checksum; dwl11_61ReadNAND writes nothing and only reads a block and checksum. Status 1 is
 * success, 17 a command not accepted, 18 parameters not accepted and 19 a block that fails its
 * checksum.
 */
#include "cmd/read.h"

#include <gtest/gtest.h>

#include "cmd/data_block.h"

namespace {

class ReadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenCommandPort(), 0); }
  ScriptedPort port;
};

TEST_F(ReadTest, SendsLengthThenAddressMostSignificantFirstAfterTheAcknowledge) {
  const Bytes data = Pattern(8192);
  port.expect({0xE6}).handset({0xC0});
  // 8192 is 00 00 20 00 and the address 0x02000000 is 02 00 00 00: most significant byte first,
  // length before address.
  port.expect({0x00, 0x00, 0x20, 0x00, 0x02, 0x00, 0x00, 0x00}).handset({0xC7});
  port.handset(WithChecksum(data));
  Bytes buffer(8192);
  EXPECT_EQ(dwl11_6ReadCommand(0x02000000, 8192, buffer.data(), kCmdPort), 1);
  EXPECT_EQ(buffer, data);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(port.written(), Bytes({0xE6, 0x00, 0x00, 0x20, 0x00, 0x02, 0x00, 0x00, 0x00}));
  // The command byte alone, then each parameter in one write.
  std::vector<size_t> sizes;
  for (const SerialEvent& e : port.events()) {
    if (e.type == SerialEvent::Write) sizes.push_back(e.bytes.size());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 4, 4}));
}

struct AckCase {
  const char* name;
  Bytes replies;  // silence follows
  int32_t status;
  Bytes written;
};

class ReadAcknowledge : public ReadTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(ReadAcknowledge, WrongOrMissingLeavesTheBufferUntouched) {
  const AckCase& c = GetParam();
  // After its replies the handset stays silent, so a missing acknowledge ends in a time-out.
  port.handset(c.replies).silence();
  Bytes buffer(16, 0xAA);
  EXPECT_EQ(dwl11_6ReadCommand(0x02000000, 16, buffer.data(), kCmdPort), c.status);
  EXPECT_EQ(port.written(), c.written);
  EXPECT_EQ(buffer, Bytes(16, 0xAA));
}

// Command byte, length 16 as 00 00 00 10, then address 0x02000000.
const Bytes kRead16 = {0xE6, 0x00, 0x00, 0x00, 0x10, 0x02, 0x00, 0x00, 0x00};

// A refused or unanswered command stops after the one command byte with 17; once the command is
// accepted all nine bytes go out, and a refused or missing parameter acknowledge gives 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAcknowledge,
    ::testing::Values(AckCase{"CommandRefused", {0xC1}, 17, {0xE6}},
                      AckCase{"CommandTimeOut", {}, 17, {0xE6}},
                      AckCase{"ParametersRefused", {0xC0, 0xC8}, 18, kRead16},
                      AckCase{"ParametersTimeOut", {0xC0}, 18, kRead16}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChecksumCase {
  const char* name;
  Bytes data;
  Bytes checksum;
  int32_t status;
};

class ReadChecksum : public ReadTest, public ::testing::WithParamInterface<ChecksumCase> {};

TEST_P(ReadChecksum, IsComparedOnAll32Bits) {
  const ChecksumCase& c = GetParam();
  port.handset(Concat({c.data, c.checksum}));
  Bytes buffer(c.data.size() + 1, 0xAA);
  EXPECT_EQ(dwl11_61ReadNAND(static_cast<uint32_t>(c.data.size()), buffer.data(), kCmdPort),
            c.status);
  // The received bytes are in the buffer whatever the verdict; nothing beyond them is written.
  EXPECT_EQ(Bytes(buffer.begin(), buffer.end() - 1), c.data);
  EXPECT_EQ(buffer.back(), 0xAA);
  EXPECT_TRUE(port.written().empty());
}

// The checksum is the byte sum of the block, least significant byte first: 1 + 2 + 3 = 6 is 06 00
// 00 00, and 8192 × 0xFF = 2088960 = 0x001FE000 is 00 E0 1F 00. A difference in any byte, or only
// the low 16 bits, fails with 19.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadChecksum,
    ::testing::Values(
        ChecksumCase{"Matches", {0x01, 0x02, 0x03}, {0x06, 0x00, 0x00, 0x00}, 1},
        ChecksumCase{"WrongByteOrder", {0x01, 0x02, 0x03}, {0x00, 0x00, 0x00, 0x06}, 19},
        ChecksumCase{"EmptyBlock", {}, {0x00, 0x00, 0x00, 0x00}, 1},
        ChecksumCase{"EmptyBlockNonZeroSum", {}, {0x00, 0x00, 0x00, 0x01}, 19},
        ChecksumCase{"AllFfSumAbove16Bits", Bytes(8192, 0xFF), {0x00, 0xE0, 0x1F, 0x00}, 1},
        ChecksumCase{"ThirdByteDiffers", Bytes(8192, 0xFF), {0x00, 0xE0, 0x1E, 0x00}, 19},
        ChecksumCase{"TopByteDiffers", Bytes(8192, 0xFF), {0x00, 0xE0, 0x1F, 0x01}, 19},
        ChecksumCase{"SumOnly16Bits", Bytes(8192, 0xFF), {0x00, 0xE0, 0x00, 0x00}, 19}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTest, LinkStaysInStepAfterAChecksumFailure) {
  const Bytes params = {0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00};
  port.expect({0xE6}).handset({0xC0}).expect(params).handset({0xC7});
  port.handset({0x01, 0x02, 0x03, 0x07, 0x00, 0x00, 0x00});
  port.expect({0xE6}).handset({0xC0}).expect(params).handset({0xC7});
  port.handset({0x04, 0x05, 0x06, 0x0F, 0x00, 0x00, 0x00});
  uint8_t buffer[3];
  // The first block sums to 6 but claims 7; the repeated command then succeeds with the second
  // block, so the failed read consumed exactly its seven bytes, and the clock at 0 shows no
  // time-out was waited.
  EXPECT_EQ(dwl11_6ReadCommand(0, 3, buffer, kCmdPort), 19);
  EXPECT_EQ(dwl11_6ReadCommand(0, 3, buffer, kCmdPort), 1);
  EXPECT_EQ(Bytes(buffer, buffer + 3), Bytes({0x04, 0x05, 0x06}));
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(port.nowMs(), 0);
}

TEST_F(ReadTest, SilentHandsetDuringABlockCostsOneTimeOut) {
  const Bytes first = Pattern(100);
  port.handset({0xC0, 0xC7}).handset(first).silence();
  Bytes buffer(8192);
  // After 100 bytes the handset goes quiet: the read waits one time-out in all, not one per
  // missing byte, and fails with 19.
  EXPECT_EQ(dwl11_6ReadCommand(0x02000000, 8192, buffer.data(), kCmdPort), 19);
  EXPECT_EQ(port.nowMs(), kCommandTimeoutMs);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 100), first);
  EXPECT_EQ(Bytes(buffer.begin() + 100, buffer.end()), Bytes(8092, 0x9D));
}

TEST_F(ReadTest, SlowBytesWithinTheTimeOutAreAllAwaited) {
  // Together longer than one time-out, but no single gap is.
  port.handset({0x01}).pause(9000).handset({0x02, 0x03}).pause(9000);
  port.handset({0x06, 0x00, 0x00, 0x00});
  uint8_t buffer[3];
  EXPECT_EQ(dwl11_61ReadNAND(3, buffer, kCmdPort), 1);
  // Each 9000 ms gap is shorter than the time-out, so the read keeps waiting and the clock ends at
  // 18000.
  EXPECT_EQ(port.nowMs(), 18000);
  EXPECT_EQ(Bytes(buffer, buffer + 3), Bytes({0x01, 0x02, 0x03}));
}

TEST_F(ReadTest, StandInBytesThatBalanceTheSumStillFail) {
  // Two bytes arrive, the third never does; a checksum that counts the missing
  // byte as 0x9D would match, yet the block is not what the handset holds.
  port.handset({0x01, 0x02}).silence();
  uint8_t buffer[3];
  EXPECT_EQ(dwl11_61ReadNAND(3, buffer, kCmdPort), 19);
  EXPECT_EQ(port.nowMs(), kCommandTimeoutMs);
}

// The checksum stops after 06 00; after one time-out the two missing bytes count as zero, so the
// sum 6 still matches and the read returns 1.
TEST_F(ReadTest, MissingChecksumBytesCountAsZeroAfterOneTimeOut) {
  port.handset({0x01, 0x02, 0x03, 0x06, 0x00}).silence();
  uint8_t buffer[3];
  EXPECT_EQ(dwl11_61ReadNAND(3, buffer, kCmdPort), 1);
  EXPECT_EQ(port.nowMs(), kCommandTimeoutMs);
}

}  // namespace
