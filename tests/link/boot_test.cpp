/*
 * Runs dwl1_0boot against a scripted handset port and checks four things: the bytes the PC writes,
 * the DownloadResult, the fields the boot fills into its DownloadContext, and the events it
 * reports to its listener. Each BootTest writes a five-byte bootstrap image into a scratch folder
 * and sets the context to port 4. ScriptUpToFlashId then lays out the exchange in order: the
 * handset's wake byte, the PC's 0x44 answer and the whole transfer, the handset's start report,
 * and the PC's 0x00. Parameterised suites vary what the handset sends after the transfer and after
 * the 0x00. Two plain tests call dwl1_2BootCoherence and dwl1_3GetTypeFlash directly.
 */
#include "link/boot.h"

#include <gtest/gtest.h>

#include "link/bootstrap_download.h"
#include "base/context.h"
#include "support/scripted_serial.h"
#include "platform/serial.h"
#include "support/listening.h"
#include "support/pump_counter.h"
#include "support/work_dir.h"

namespace {

// Port number put into the context. The device test checks that it opens ComDeviceName(4).
constexpr int kPort = 4;
// One read time-out at the boot settings, in the scripted port's clock. Tests multiply it by the
// number of reads that should wait in vain and compare the product with nowMs().
constexpr int64_t kBootTimeoutMs = 25000;

// Joins byte pieces in order, so an expected exchange can be written as the records it is made of.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Written as dwl87.spm by SetUp. The transfers below carry it verbatim after a 0x40 0x04 header,
// whose low bits hold its length minus one (5 - 1 = 4).
const Bytes kImage = {0x12, 0x34, 0x56, 0x78, 0x9A};
// The whole type-2 transfer of kImage.
const Bytes kType2Transfer = Concat({{0xC7, 0x00, 0xD6, 0x00, 0xC7, 0x80, 0x87, 0xC0},
                                     {0x00, 0x03, 0xFF, 0xFF, 0x80, 0x03, 0x40, 0x00, 0x70},
                                     {0x00, 0x03, 0x00, 0x00, 0x00, 0x00},
                                     {0x40, 0x04},
                                     kImage,
                                     {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00}});
// What the bootstrap sends once started: its report, the stack-pointer byte
// and three bytes the PC does not examine.
const Bytes kStarted = {0x44, 0xA0, 0x01, 0x02, 0x03};

class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file lands in the ScopedWorkDir member, which is built before SetUp runs, so each test
    // reads its own copy of the image.
    WriteFileBytes("dwl87.spm", kImage);
    context.v_ComPort = kPort;
  }
  // A handset that wakes, takes the bootstrap and starts it, up to the 0x00.
  void ScriptUpToFlashId(const Bytes& transfer = kType2Transfer) {
    // handset() queues bytes for the PC to read, and expect() names what the PC must write next.
    // Departures from the expected bytes are checked through mismatches().
    port.handset({0xBE}).expect(Concat({{0x44}, transfer})).handset(kStarted).expect({0x00});
  }
  // Boots the fixture's own context, not the process-wide sg_DownloadContext. The chip-select test
  // depends on this.
  DownloadResult Boot() { return dwl1_0boot(context); }
  // The boot told its listener that the bootstrap runs (the window's
  // switch-on prompt closes then).
  bool PromptClosed() const { return heard.all<BootstrapRunning>().size() == 1; }

  ScopedWorkDir dir;
  ScriptedPort port;
  // pumps counts how often the window was pumped while the boot waited. The noise test reads it.
  PumpCounter pumps;
  // heard collects every event the boot reports, so PromptClosed can count BootstrapRunning
  // afterwards.
  Listening<EventLog> heard;
  DownloadContext context;
};

TEST_F(BootTest, WakesTheHandsetSendsTheBootstrapAndReadsTheFlashIdentity) {
  ScriptUpToFlashId();
  // After the 0x00 the handset sends 0xC2, then the manufacturer byte 0x20 and the device byte
  // 0x22, which the boot stores in the context.
  port.handset({0xC2, 0x20, 0x22});
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(port.written(), Concat({{0x44}, kType2Transfer, {0x00}}));
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_TRUE(port.finished());
  EXPECT_EQ(context.v_BootAck, 0xBE);
  EXPECT_EQ(context.v_FlashManufacturerId, 0x20);
  EXPECT_EQ(context.v_FlashDeviceId, 0x22);
  EXPECT_TRUE(PromptClosed());
  EXPECT_TRUE(port.isOpen());
}

// The boot sends the chip-select configuration of the context it was handed,
// whatever the process-wide context holds.
TEST_F(BootTest, SendsTheChipSelectConfigurationOfTheContextItBoots) {
  const uint8_t config[4] = {0x01, 0x02, 0x03, 0x04};
  std::copy_n(config, 4, context.a_ChipSelectConfig);
  // The global context must still hold zeros here. A boot that read sg_DownloadContext instead of
  // its argument would then send different pairs and fail the byte comparison.
  ASSERT_EQ(sg_DownloadContext.a_ChipSelectConfig[0], 0);
  Bytes transfer = kType2Transfer;
  // Each configuration value lands in the low bits of its pair's second byte: 0x00|1, 0x00|2,
  // 0x80|3 and 0xC0|4.
  const Bytes pairs = {0xC7, 0x01, 0xD6, 0x02, 0xC7, 0x83, 0x87, 0xC4};
  // Only the first eight bytes of the transfer depend on the configuration; the rest is unchanged.
  std::copy(pairs.begin(), pairs.end(), transfer.begin());
  ScriptUpToFlashId(transfer);
  port.handset({0xC2, 0x20, 0x22});
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(port.written(), Concat({{0x44}, transfer, {0x00}}));
  EXPECT_TRUE(port.mismatches().empty());
}

TEST_F(BootTest, RunsAt38400EvenParityWithDtrHighOnlyAroundTheWakeUp) {
  ScriptUpToFlashId();
  port.handset({0xC2, 0x20, 0x22});
  ASSERT_EQ(Boot(), (DownloadResult{RESULT_OK, 0}));
  // The device COM4 names on this system (/dev/ttyS3, \\.\COM4).
  EXPECT_EQ(port.device(), ComDeviceName(4));
  // raised is set at the first DTR rise and lowered at the first fall after it. Each write can
  // then be matched to its phase of the wake-up, and every event must carry 38400 baud, even
  // parity, 8 data bits and 1 stop bit.
  bool raised = false;
  bool lowered = false;
  for (const SerialEvent& e : port.events()) {
    EXPECT_EQ(e.settings.baud, 38400);
    EXPECT_EQ(e.settings.parity, kParityEven);
    EXPECT_EQ(e.settings.dataBits, 8);
    EXPECT_EQ(e.settings.stopBits, 1);
    if (e.type == SerialEvent::Dtr && e.dtr) raised = true;
    if (e.type == SerialEvent::Dtr && !e.dtr && raised) lowered = true;
    if (e.type == SerialEvent::Write) {
      // The 0x44 answer goes out while DTR is still high; everything else after it is lowered.
      EXPECT_EQ(e.dtr, e.bytes == Bytes{0x44} && !lowered);
    }
  }
  EXPECT_TRUE(raised);
  EXPECT_TRUE(lowered);
  // DTR also ends low after a successful boot.
  EXPECT_FALSE(port.dtr());
}

TEST_F(BootTest, NoiseBeforeTheWakeUpByteIsSkipped) {
  // These bytes are queued ahead of the fixture's 0xBE. The 0x44 among them is skipped too and is
  // not taken for a wake-up.
  port.handset({0x00, 0xFF, 0x44, 0xBF, 0x12});
  ScriptUpToFlashId();
  port.handset({0xC2, 0x89, 0x17});
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(port.written(), Concat({{0x44}, kType2Transfer, {0x00}}));
  // Noise never makes a read wait, so the window is pumped for each skipped byte.
  EXPECT_GE(pumps.count(), 5);
}

TEST_F(BootTest, SilentHandsetTimesOutAfter25SecondsHavingAnswered0x44) {
  port.silence();
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_BOOT_ERROR, BOOT_WAKEUP_TIMEOUT}));
  // Even with nothing from the handset, exactly one 0x44 goes out, and a single 25000 ms time-out
  // ends the wait.
  EXPECT_EQ(port.written(), Bytes({0x44}));
  EXPECT_EQ(port.nowMs(), kBootTimeoutMs);
  EXPECT_FALSE(port.dtr());
  // With the handset silent, v_BootAck ends up as 0x9D.
  EXPECT_EQ(context.v_BootAck, 0x9D);
  // The result display removes the switch-on prompt for this code.
  EXPECT_FALSE(PromptClosed());
}

TEST_F(BootTest, MissingBootstrapFileEndsAfterOpeningThePortBeforeSendingAnything) {
  std::remove("dwl87.spm");
  port.handset({0xBE});
  // The port is opened before the image is loaded and stays open. Not even the 0x44 answer is
  // written.
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_LIB_PC_ERROR, 3}));
  EXPECT_TRUE(port.isOpen());
  EXPECT_TRUE(port.written().empty());
}

TEST_F(BootTest, PortThatCannotBeOpenedGivesTheDriverError) {
  port.failNextOpen(kComErrNoDevice);
  // The open's error number becomes the result code unchanged.
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_LIB_PC_ERROR, kComErrNoDevice}));
  EXPECT_FALSE(port.isOpen());
}

TEST_F(BootTest, Type1ImageTooLargeForOneRecordIsRefusedBeforeAnythingIsSent) {
  // 8193 is one byte more than a single type-1 record holds. The image is refused with 9 and DTR
  // never rises, so the handset is never woken.
  WriteFileBytes("dwl87.spm", Bytes(8193, 0x11));
  context.v_ProjectType = 1;
  port.handset({0xBE});
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_BOOT_ERROR, 9}));
  EXPECT_TRUE(port.written().empty());
  EXPECT_FALSE(port.dtr());
  for (const SerialEvent& e : port.events()) EXPECT_FALSE(e.dtr);
}

TEST_F(BootTest, Type1BootsWithItsOwnTransfer) {
  context.v_ProjectType = 1;
  // Type 1 has its own chip-select pairs and a single address-zero record where type 2 has its
  // lead. The data record and tail are the same.
  const Bytes transfer = Concat({{0xC6, 0x80, 0xCE, 0x00, 0xD7, 0x00, 0xD7, 0x80},
                                 {0x00, 0x03, 0x00, 0x00, 0x00, 0x00},
                                 {0x40, 0x04},
                                 kImage,
                                 {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00}});
  ScriptUpToFlashId(transfer);
  port.handset({0xC2, 0x01, 0x22});
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_OK, 0}));
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(port.written(), Concat({{0x44}, transfer, {0x00}}));
}

// A handset reply after the transfer, the result it must give, and the time-outs it may cost.
struct StartReportCase {
  const char* name;
  Bytes replies;  // after the download; silence follows
  DownloadResult result;
  int64_t timeouts;  // port time-outs spent after the download
};

class BootStartReport : public BootTest, public ::testing::WithParamInterface<StartReportCase> {};

TEST_P(BootStartReport, IsJudged) {
  const StartReportCase& c = GetParam();
  // The script ends after the transfer with no 0x00 expected, so a PC that wrote anything more
  // would fail the check on written().
  port.handset({0xBE}).expect(Concat({{0x44}, kType2Transfer})).handset(c.replies).silence();
  const DownloadResult result = Boot();
  EXPECT_EQ(result.kind, c.result.kind);
  EXPECT_EQ(result.code, c.result.code) << std::hex << result.code;
  // Only time-outs advance nowMs. The "Silence" case spends two.
  EXPECT_EQ(port.nowMs(), c.timeouts * kBootTimeoutMs);
  // Nothing more is sent after a failed start.
  EXPECT_EQ(port.written(), Concat({{0x44}, kType2Transfer}));
  EXPECT_FALSE(PromptClosed());
}

// The cases agree with the modulo-256 test: the byte above the low byte counts the reads after the
// first one. OneOther: 0x11 is the first read and its time-out counts 1. TwoOthers: 0x22 and the
// time-out count 2. Silence: the first time-out is not counted and the read waits again. A 0x44
// followed by a byte the boot rejects, or by a time-out, ends with 11 at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootStartReport,
    ::testing::Values(
        StartReportCase{"Silence", {}, {RESULT_BOOT_ERROR, 0x000A019D}, 2},
        StartReportCase{"TwoOthersThenSilence", {0x11, 0x22}, {RESULT_BOOT_ERROR, 0x000A029D}, 1},
        StartReportCase{"OneOtherThenSilence", {0x11}, {RESULT_BOOT_ERROR, 0x000A019D}, 1},
        StartReportCase{"NoStackPointer", {0x44, 0x55}, {RESULT_BOOT_ERROR, 11}, 0},
        StartReportCase{"NoStackPointerAfterSkips", {0x01, 0x02, 0x44, 0x9D},
                        {RESULT_BOOT_ERROR, 11}, 0},
        StartReportCase{"TimeOutInsteadOfStackPointer", {0x44}, {RESULT_BOOT_ERROR, 11}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootTest, SkippedReadsAreCountedModulo256) {
  Bytes noise(300, 0x11);
  port.handset({0xBE}).expect(Concat({{0x44}, kType2Transfer})).handset(noise).silence();
  // 300 bytes, the first read outside the count, then the time-out: 300 reads, 300 mod 256 = 44.
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_BOOT_ERROR, 0x000A0000 + 44 * 256 + 0x9D}));
}

TEST_F(BootTest, OtherBytesBeforeTheStartReportAreSkipped) {
  // 0x9D, 0x00 and 0x43 come before the start report and are skipped. 0x43 is not mistaken for
  // 0x44.
  port.handset({0xBE}).expect(Concat({{0x44}, kType2Transfer})).handset({0x9D, 0x00, 0x43});
  port.handset(kStarted).expect({0x00}).handset({0xC2, 0x04, 0x99});
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(context.v_FlashManufacturerId, 0x04);
  EXPECT_EQ(context.v_FlashDeviceId, 0x99);
}

// code 1 means RESULT_OK. A manufacturer or device of 0 leaves that field unchecked. spareConsumed
// says whether the boot read the 0x5A after the identity.
struct FlashIdCase {
  const char* name;
  Bytes replies;  // after the 0x00; one spare byte 0x5A follows them
  int32_t code;   // 1 for success
  uint8_t manufacturer;
  uint8_t device;
  bool spareConsumed;
};

class BootFlashId : public BootTest, public ::testing::WithParamInterface<FlashIdCase> {};

TEST_P(BootFlashId, IsReadAndChecked) {
  const FlashIdCase& c = GetParam();
  ScriptUpToFlashId();
  port.handset(c.replies).handset({0x5A});
  const DownloadResult result = Boot();
  if (c.code == 1) {
    EXPECT_EQ(result, (DownloadResult{RESULT_OK, 0}));
  } else {
    EXPECT_EQ(result, (DownloadResult{RESULT_BOOT_ERROR, c.code}));
  }
  if (c.manufacturer != 0) {
    EXPECT_EQ(context.v_FlashManufacturerId, c.manufacturer);
  }
  if (c.device != 0) {
    EXPECT_EQ(context.v_FlashDeviceId, c.device);
  }
  // The spare byte is still there to read unless the identification took it.
  EXPECT_EQ(ComRdByte(kPort) == kComTimeout, c.spareConsumed);
  EXPECT_TRUE(PromptClosed());
}

// The extra read depends on the pair, not on one byte alone. 0xEC/0xE3 and 0x01/0xE4 take the
// spare byte, while 0x20/0xE3 does not. 0x1F gives 15, 0x9D in the manufacturer place gives 13,
// and a first byte other than 0xC2 gives 12. The prompt closes in every case because the start
// report came first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootFlashId,
    ::testing::Values(
        FlashIdCase{"Ec22", {0xC2, 0xEC, 0x22}, 1, 0xEC, 0x22, false},
        FlashIdCase{"EcE3ReadsOneMore", {0xC2, 0xEC, 0xE3}, 1, 0xEC, 0xE3, true},
        FlashIdCase{"01E4ReadsOneMore", {0xC2, 0x01, 0xE4}, 1, 0x01, 0xE4, true},
        FlashIdCase{"20E3ReadsNoMore", {0xC2, 0x20, 0xE3}, 1, 0x20, 0xE3, false},
        FlashIdCase{"07", {0xC2, 0x07, 0x10}, 1, 0x07, 0x10, false},
        FlashIdCase{"98", {0xC2, 0x98, 0x10}, 1, 0x98, 0x10, false},
        FlashIdCase{"B0", {0xC2, 0xB0, 0x10}, 1, 0xB0, 0x10, false},
        FlashIdCase{"UnknownManufacturer", {0xC2, 0x1F}, 15, 0x1F, 0, false},
        FlashIdCase{"ManufacturerTimeOut", {0xC2, 0x9D}, 13, 0x9D, 0, false},
        FlashIdCase{"NoC2", {0xC3}, 12, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootTest, SilenceInsteadOfTheFlashIdentityCostsOneTimeOut) {
  ScriptUpToFlashId();
  port.silence();
  // A silent flash identification costs one time-out. The silent start report costs two.
  EXPECT_EQ(Boot(), (DownloadResult{RESULT_BOOT_ERROR, BOOT_NO_FLASH_ID_ACK}));
  EXPECT_EQ(port.nowMs(), kBootTimeoutMs);
}

TEST(BootCoherence, NeedsTheBootRomByteAndAPcf5087Project) {
  struct Case {
    int32_t ack;
    int32_t projectType;
    int32_t status;
  } cases[] = {{0xBE, 1, 1},  {0xBE, 2, 1},  {0xBE, 0, 7},  {0xBE, 3, 7},
               {0x12, 2, 8},  {0x9D, 2, 8},  {0x12, 0, 8},  {0x1BE, 2, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(dwl1_2BootCoherence(c.ack, c.projectType), c.status)
        << std::hex << c.ack << " " << c.projectType;
  }
}

TEST(GetTypeFlash, ProjectType0ReadsNoC2) {
  ScriptedPort port;
  DownloadContext context;
  context.v_ComPort = kPort;
  context.v_ProjectType = 0;
  // Opens the port directly without a boot, so only dwl1_3GetTypeFlash reads from the script.
  ASSERT_EQ(OpenComConfig(kPort, "COM4", 38400, kParityEven, 8, 1, 65536, 65536), 0);
  // Type 0 takes the two identity bytes with no leading 0xC2. With 0xEC/0xE4 it also consumes the
  // trailing 0x00, so the next read times out.
  port.handset({0xEC, 0xE4, 0x00});
  EXPECT_EQ(dwl1_3GetTypeFlash(context), 1);
  EXPECT_EQ(context.v_FlashManufacturerId, 0xEC);
  EXPECT_EQ(context.v_FlashDeviceId, 0xE4);
  EXPECT_EQ(ComRdByte(kPort), kComTimeout);
}

}  // namespace
