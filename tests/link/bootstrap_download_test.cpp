/*
 * Checks the bytes the PC writes to send the bootstrap, both from the single record writers and
 * from dwl1_1ConfigurationBootstrap, on a port that SetUp opens at 38400. A transfer is four
 * chip-select register pairs, then the type-2 start-address lead or the type-1 address-zero
 * record, then data records and kTail. A data record's header is 0x40 plus the top five bits of
 * its length minus one, followed by the low byte. One record therefore holds 1 to 8192 bytes: type
 * 2 cuts the image into such records, while type 1 must fit it in one.
 */
#include "link/bootstrap_download.h"

#include <gtest/gtest.h>

#include <numeric>

#include "link/uart.h"
#include "support/scripted_serial.h"

namespace {

constexpr int kPort = 4;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// i*7 alone repeats every 256 bytes. Adding i/251 makes (i+256) differ from i by at least one, so
// a record copied from an offset 256 bytes off cannot match.
Bytes Image(size_t size) {
  Bytes image(size);
  for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return image;
}

// The configuration every context starts with.
constexpr uint8_t kNoChipSelect[4] = {0, 0, 0, 0};

const Bytes kType2Pairs = {0xC7, 0x00, 0xD6, 0x00, 0xC7, 0x80, 0x87, 0xC0};
const Bytes kType1Pairs = {0xC6, 0x80, 0xCE, 0x00, 0xD7, 0x00, 0xD7, 0x80};
const Bytes kType2Lead = {0x00, 0x03, 0xFF, 0xFF, 0x80, 0x03, 0x40, 0x00, 0x70,
                          0x00, 0x03, 0x00, 0x00, 0x00, 0x00};
const Bytes kAddressZero = {0x00, 0x03, 0x00, 0x00, 0x00, 0x00};
const Bytes kTail = {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00};

class BootstrapDownloadTest : public ::testing::Test {
 protected:
  // Opens the port with the boot settings so writes are recorded.
  void SetUp() override { ASSERT_EQ(dwl12_0UartInit(kPort, 38400, 2, 25), 1); }
  // The sizes of the PC's write calls, in order.
  std::vector<size_t> WriteSizes() const {
    std::vector<size_t> sizes;
    for (const SerialEvent& e : port.events()) {
      if (e.type == SerialEvent::Write) sizes.push_back(e.bytes.size());
    }
    return sizes;
  }
  ScriptedPort port;
};

TEST_F(BootstrapDownloadTest, RecordWritersSendTheirHeadersAndPayload) {
  dwl1_50SetStartAddr(kPort, 0xFFFF8003u);
  dwl1_53SetSendCommand(kPort, 0x70);
  dwl1_54SetSendCommand2(kPort, 0x1234);
  // Start address 0xFFFF8003 gives 00 03 FF FF 80 03. Command 0x70 goes as a one-byte record (40
  // 00 70) and 0x1234 as a two-byte one (40 01 12 34). The jump is 60 00.
  dwl1_52JumpToStartAddress(kPort);
  EXPECT_EQ(port.written(), Bytes({0x00, 0x03, 0xFF, 0xFF, 0x80, 0x03, 0x40, 0x00, 0x70, 0x40, 0x01,
                                   0x12, 0x34, 0x60, 0x00}));
}

TEST_F(BootstrapDownloadTest, DataRecordHeaderCarriesLengthMinusOneAndPayloadIsOneWrite) {
  struct Case {
    uint32_t count;
    Bytes header;
  } cases[] = {{1, {0x40, 0x00}}, {256, {0x40, 0xFF}}, {257, {0x41, 0x00}},
               {3616, {0x4E, 0x1F}}, {8192, {0x5F, 0xFF}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const size_t before = port.written().size();
    const size_t writesBefore = WriteSizes().size();
    const Bytes data = Image(c.count);
    dwl1_51DownloadBlock(kPort, data.data(), c.count);
    const Bytes all = port.written();
    EXPECT_EQ(Bytes(all.begin() + static_cast<long>(before), all.end()), Concat({c.header, data}));
    // Two header bytes, then the payload in a single write.
    EXPECT_EQ(WriteSizes().back(), c.count);
    // Three writes per record means each header byte goes out alone before the payload.
    EXPECT_EQ(WriteSizes().size(), writesBefore + 3);
  }
}

struct Type2Case {
  size_t imageBytes;
  std::vector<Bytes> headers;  // of the data records, in order
};

class Type2Layout : public BootstrapDownloadTest,
                    public ::testing::WithParamInterface<Type2Case> {};

TEST_P(Type2Layout, ImageIsCutIntoRecordsOf8192) {
  const Type2Case& c = GetParam();
  const Bytes image = Image(c.imageBytes);
  ASSERT_EQ(dwl1_1ConfigurationBootstrap(kPort, 2, image.data(),
                                         static_cast<uint32_t>(image.size()), kNoChipSelect),
            1);
  Bytes expected = Concat({kType2Pairs, kType2Lead});
  size_t offset = 0;
  for (const Bytes& header : c.headers) {
    // Reverses the header rule to learn how many image bytes follow it.
    const size_t n = ((header[0] & 0x1Fu) << 8 | header[1]) + 1u;
    expected.insert(expected.end(), header.begin(), header.end());
    expected.insert(expected.end(), image.begin() + static_cast<long>(offset),
                    image.begin() + static_cast<long>(offset + n));
    offset += n;
  }
  // The headers must cover the image exactly, or the case table is wrong.
  ASSERT_EQ(offset, image.size());
  expected = Concat({expected, kTail});
  EXPECT_EQ(port.written(), expected);
}

// Neither 0 nor 8193 fits a header, so both calls write nothing at all.
TEST_F(BootstrapDownloadTest, CountsNoHeaderCanAnnounceSendNothing) {
  const Bytes data = Image(8193);
  dwl1_51DownloadBlock(kPort, data.data(), 0);
  dwl1_51DownloadBlock(kPort, data.data(), 8193);
  EXPECT_TRUE(port.written().empty());
}

// 20000 = 8192 + 8192 + 3616, so the last header is 0x4E1F. 65535 = 7 * 8192 + 8191, giving
// 0x5FFE. Size 0 sends only pairs, lead and tail.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Type2Layout,
    ::testing::Values(Type2Case{0, {}}, Type2Case{1, {{0x40, 0x00}}},
                      Type2Case{8192, {{0x5F, 0xFF}}},
                      Type2Case{8193, {{0x5F, 0xFF}, {0x40, 0x00}}},
                      Type2Case{16384, {{0x5F, 0xFF}, {0x5F, 0xFF}}},
                      Type2Case{20000, {{0x5F, 0xFF}, {0x5F, 0xFF}, {0x4E, 0x1F}}},
                      Type2Case{65535,
                                {{0x5F, 0xFF}, {0x5F, 0xFF}, {0x5F, 0xFF}, {0x5F, 0xFF},
                                 {0x5F, 0xFF}, {0x5F, 0xFF}, {0x5F, 0xFF}, {0x5F, 0xFE}}}));

TEST_F(BootstrapDownloadTest, Type1SendsTheImageAsOneRecord) {
  const Bytes image = Image(8192);
  ASSERT_EQ(dwl1_1ConfigurationBootstrap(kPort, 1, image.data(), 8192, kNoChipSelect), 1);
  EXPECT_EQ(port.written(), Concat({kType1Pairs, kAddressZero, {0x5F, 0xFF}, image, kTail}));
}

TEST_F(BootstrapDownloadTest, Type1RefusesAnImageItsRecordCannotHoldBeforeSendingAnything) {
  const Bytes image = Image(8193);
  // The size is checked before the pairs, so a refused image leaves the line untouched.
  EXPECT_EQ(dwl1_1ConfigurationBootstrap(kPort, 1, image.data(), 8193, kNoChipSelect), 9);
  EXPECT_TRUE(port.written().empty());
}

TEST_F(BootstrapDownloadTest, OtherProjectTypesSendNothing) {
  const Bytes image = Image(10);
  // Types 0, 3 and -1 are refused with 9, the same code as an oversized type-1 image.
  for (int32_t type : {0, 3, -1}) {
    EXPECT_EQ(dwl1_1ConfigurationBootstrap(kPort, type, image.data(), 10, kNoChipSelect), 9) << type;
  }
  EXPECT_TRUE(port.written().empty());
}

// The window offers port numbers up to 256: the transfer must reach the port
// that was opened, not the one its number's low byte would name.
TEST(BootstrapDownloadPort, GoesToAPortNumberedAbove255) {
  ScriptedPort port;
  // 256 has low byte 0, which would name a different port.
  constexpr int kHighPort = 256;
  ASSERT_EQ(dwl12_0UartInit(kHighPort, 38400, 2, 25), 1);
  const Bytes image = Image(3);
  ASSERT_EQ(dwl1_1ConfigurationBootstrap(kHighPort, 2, image.data(), 3, kNoChipSelect), 1);
  EXPECT_EQ(port.written(), Concat({kType2Pairs, kType2Lead, {0x40, 0x02}, image, kTail}));
}

TEST_F(BootstrapDownloadTest, ChipSelectPairsCarryTheLowThreeBitsOfTheConfiguration) {
  const uint8_t config[4] = {0xFF, 0x0A, 0x03, 0x0C};
  // A null image of size 0 is accepted and produces no data record, leaving the pairs to compare.
  ASSERT_EQ(dwl1_1ConfigurationBootstrap(kPort, 2, nullptr, 0, config), 1);
  const Bytes written = port.written();
  ASSERT_GE(written.size(), 8u);
  // Each value is masked to its low three bits: 0xFF to 7, 0x0A to 2, 0x03 to 3 under 0x80, and
  // 0x0C to 4 under 0xC0.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 8),
            Bytes({0xC7, 0x07, 0xD6, 0x02, 0xC7, 0x83, 0x87, 0xC4}));
}

TEST_F(BootstrapDownloadTest, Type1ChipSelectPairs) {
  const uint8_t config[4] = {0x05, 0x0F, 0x01, 0x02};
  ASSERT_EQ(dwl1_1ConfigurationBootstrap(kPort, 1, nullptr, 0, config), 1);
  // Type 1 masks the same way over other bases: 0x80|5, 0x00|(0x0F&7), 0x00|1 and 0x80|2.
  EXPECT_EQ(port.written(), Concat({{0xC6, 0x85, 0xCE, 0x07, 0xD7, 0x01, 0xD7, 0x82}, kAddressZero,
                                    kTail}));
}

}  // namespace
