// The boot ROM's side of the boot and the started bootstrap's report,
// driven byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/sim/pc_side.h"

using namespace simtest;
using sim::Stage;

namespace {

// Drives the simulated handset through the boot ROM's part of a session: power-on and announcing,
// the PC's answer, the boot transfer that loads and starts a bootstrap, and the bootstrap's first
// reply with the flash identity. Each test builds a Handset, sometimes from a sim::HandsetSetup
// carrying an expected image, a flash identity or faults. It feeds bytes by hand through send(),
// or runs the whole sequence through boot(), then checks the bytes that came back along with the
// model's stage, line settings and log. Tests that send by hand first power on and take an
// announcement, while boot() needs neither step. kStartReport is what a good transfer brings back,
// and kFlashId is what follows the PC's 00 with the default flash.
const Bytes kStartReport{0x44, 0xA0, 0x5A, 0x5A, 0x5A};
const Bytes kFlashId{0xC2, 0x89, 0x18};

TEST(BootRom, AnnouncesUntilThePcAnswers) {
  Handset handset;
  handset.model.powerOn();
  // While announcing, each call hands out the next burst, which is the single byte BE when no
  // noise is set.
  EXPECT_EQ(handset.model.announcement(), Bytes{0xBE});
  EXPECT_EQ(handset.model.announcement(), Bytes{0xBE});
  EXPECT_TRUE(handset.send({0x12, 0x00}).empty()) << "bytes other than 44 are ignored";
  EXPECT_TRUE(handset.model.announcing());
  // The 44 is taken as the answer with no reply. The handset then stops announcing and later calls
  // give nothing.
  EXPECT_TRUE(handset.send({0x44}).empty());
  EXPECT_FALSE(handset.model.announcing());
  EXPECT_TRUE(handset.model.announcement().empty());
}

TEST(BootRom, ReportsTheStartedBootstrapAndGivesTheFlashIdentity) {
  Handset handset;
  handset.model.powerOn();
  handset.model.announcement();
  // 20000 bytes: two records of 8192 and one of 3616.
  const Bytes image = SampleImage(20000);
  const Bytes transfer = BootTransfer(image);
  // Nothing comes back before the start record's last byte.
  EXPECT_TRUE(handset.send(Bytes(transfer.begin(), transfer.end() - 1)).empty());
  EXPECT_EQ(handset.send({transfer.back()}), kStartReport);
  EXPECT_EQ(handset.model.stage(), Stage::Started);
  EXPECT_EQ(handset.model.loadedBootstrap(), image);
  EXPECT_TRUE(handset.logged("20000 bytes in 3 records"));

  EXPECT_TRUE(handset.send({0x01}).empty()) << "the bootstrap waits for 00";
  // The identity comes only after 00, and the session moves to the command stage on the boot line.
  // That line is 38400 baud with even parity, so a byte takes 1 start, 8 data, 1 parity and 1 stop
  // bit, 11 in all.
  EXPECT_EQ(handset.send({0x00}), kFlashId);
  EXPECT_EQ(handset.model.stage(), Stage::Commands);
  EXPECT_EQ(handset.model.line().baud, 38400u);
  EXPECT_TRUE(handset.model.line().evenParity);
  EXPECT_EQ(handset.model.line().bitsPerByte(), 11);
}

TEST(BootRom, TakesTheLargestBootstrap) {
  Handset handset;
  const Bytes image = SampleImage(65535);
  // boot() sends the transfer and the 00 itself, so its output is the start report followed by the
  // identity. An image of 65535 bytes is still taken whole.
  EXPECT_EQ(handset.boot(image), Concat({kStartReport, kFlashId}));
  EXPECT_EQ(handset.model.loadedBootstrap(), image);
}

TEST(BootRom, StartsOnlyTheExpectedBootstrap) {
  const Bytes image = SampleImage(3000);
  sim::HandsetSetup setup;
  // With expectedBootstrap set, only a byte-for-byte equal image starts.
  setup.expectedBootstrap = image;
  Handset good(setup);
  EXPECT_EQ(good.boot(image), Concat({kStartReport, kFlashId}));

  Bytes other = image;
  // Flipping the lowest bit of the last byte is enough to be refused, and the log names the first
  // byte that differs.
  other[2999] ^= 1;
  Handset bad(setup);
  EXPECT_TRUE(bad.boot(other).empty());
  EXPECT_EQ(bad.model.stage(), Stage::Refused);
  EXPECT_TRUE(bad.logged("from byte 2999 on"));

  Handset shorter(setup);
  // An image one byte short is refused too, even though every byte it has matches.
  EXPECT_TRUE(shorter.boot(Bytes(image.begin(), image.end() - 1)).empty());
}

struct FlashIdCase {
  uint8_t manufacturer;
  uint8_t device;
  Bytes expected;
};

TEST(BootRom, SendsOneMoreIdentityByteOnlyForTheLongIdentities) {
  const FlashIdCase cases[] = {
      {0x01, 0xE3, {0xC2, 0x01, 0xE3, 0x00}},
      {0xEC, 0xE4, {0xC2, 0xEC, 0xE4, 0x00}},
      {0xEC, 0x22, {0xC2, 0xEC, 0x22}},
      {0x89, 0xE3, {0xC2, 0x89, 0xE3}},
      {0x1F, 0x00, {0xC2, 0x1F, 0x00}},
  };
  for (const FlashIdCase& c : cases) {
    sim::HandsetSetup setup;
    setup.manufacturer = c.manufacturer;
    setup.device = c.device;
    Handset handset(setup);
    const Bytes out = handset.boot(SampleImage(10));
    // boot()'s output opens with the five-byte start report, so the rest is the identity reply:
    // C2, the two set bytes, and here a trailing 00 only after 01 E3 and EC E4. Since 89 E3 gets
    // no 00, the device byte alone does not decide it.
    EXPECT_EQ(Bytes(out.begin() + 5, out.end()), c.expected) << int(c.manufacturer);
  }
}

struct BadTransfer {
  const char* name;
  const char* why;  // in the log
  // Builds the bytes to send from the 100-byte sample image. Most cases ignore the image and build
  // from the records captured by reference below.
  std::function<Bytes(const Bytes& image)> transfer;
};

// Takes the bytes by value and returns the copy with one byte replaced, so each case starts from
// an untouched transfer.
Bytes withByte(Bytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

TEST(BootRom, RefusesToStartOnAWrongTransferAndSaysWhy) {
  const Bytes image = SampleImage(100);
  // Pieces shared by the hand-built transfers: registerRecord is an address record followed by
  // three bytes, and imageRecord carries the whole image in one data record.
  const Bytes registerRecord = Concat({AddressRecord(0xFFFF8003), {0x40, 0x00, 0x70}});
  const Bytes imageRecord = DataRecord(image.data(), image.size());
  const BadTransfer cases[] = {
      {"pair of project type 1", "pair 1 ", [](const Bytes& i) { return withByte(BootTransfer(i), 1, 0xC6); }},
      {"high bits of a pair", "pair 2 ", [](const Bytes& i) { return withByte(BootTransfer(i), 4, 0x80); }},
      {"register value", "set to 71", [](const Bytes& i) { return withByte(BootTransfer(i), 17, 0x71); }},
      {"no register write", "was not set to 70",
       [&](const Bytes&) {
         // Built like the other transfers but without registerRecord, so the register is never
         // written.
         return Concat({{0x44}, kConfiguration, AddressRecord(0), imageRecord, AddressRecord(0),
                        {0x60, 0x00}});
       }},
      {"data with no address", "with no address record",
       [&](const Bytes&) { return Concat({{0x44}, kConfiguration, imageRecord}); }},
      {"start elsewhere", "start at 00000100",
       [&](const Bytes&) {
         // Loads at 0 but closes with an address record of 0x100, which the ROM reports as a start
         // elsewhere.
         return Concat({{0x44}, kConfiguration, registerRecord, AddressRecord(0), imageRecord,
                        AddressRecord(0x100), {0x60, 0x00}});
       }},
      {"unknown header", "header 80 00", [&](const Bytes&) { return Concat({{0x44}, kConfiguration, {0x80, 0x00}}); }},
      {"nothing loaded", "nothing was loaded",
       [&](const Bytes&) {
         // Has the register record and the closing records, but no data record between them.
         return Concat({{0x44}, kConfiguration, registerRecord, AddressRecord(0), {0x60, 0x00}});
       }},
      {"outside the RAM", "outside the RAM",
       [&](const Bytes&) {
         // Loading at 0x20000 is reported as outside the RAM.
         return Concat({{0x44}, kConfiguration, registerRecord, AddressRecord(0x20000), imageRecord,
                        AddressRecord(0), {0x60, 0x00}});
       }},
      {"gap in the RAM", "leaves a gap",
       [&](const Bytes&) {
         // Loading at 0x200 instead of 0 is reported as leaving a gap.
         return Concat({{0x44}, kConfiguration, registerRecord, AddressRecord(0x200), imageRecord,
                        AddressRecord(0), {0x60, 0x00}});
       }},
  };
  for (const BadTransfer& c : cases) {
    Handset handset;
    handset.model.powerOn();
    handset.model.announcement();
    // Each case uses a fresh handset that has already announced. Once it has refused, neither the
    // transfer nor a later 00 and E9 draws any reply.
    EXPECT_TRUE(handset.send(c.transfer(image)).empty()) << c.name;
    EXPECT_TRUE(handset.send({0x00, 0xE9}).empty()) << c.name << ": the handset stays silent";
    EXPECT_EQ(handset.model.stage(), Stage::Refused) << c.name;
    EXPECT_TRUE(handset.logged("refuses to start")) << c.name;
    EXPECT_TRUE(handset.logged(c.why)) << c.name;
  }
}

TEST(BootRom, NoiseComesBeforeEveryAnnouncementAndNeverLooksLikeAReply) {
  sim::HandsetSetup setup;
  setup.faults.noiseBytes = 500;
  Handset handset(setup);
  handset.model.powerOn();
  for (int burst = 0; burst < 2; ++burst) {
    const Bytes bytes = handset.model.announcement();
    // Each burst is 500 noise bytes and then one BE, and none of the noise bytes is BE, 44 or 9D.
    ASSERT_EQ(bytes.size(), 501u);
    EXPECT_EQ(bytes.back(), 0xBE);
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
      ASSERT_TRUE(bytes[i] != 0xBE && bytes[i] != 0x44 && bytes[i] != 0x9D) << i;
    }
  }
}

TEST(BootRom, NoiseOnlyNeverAnnounces) {
  sim::HandsetSetup setup;
  setup.faults.noiseBytes = 300;
  setup.faults.noiseOnly = true;
  Handset handset(setup);
  handset.model.powerOn();
  for (int burst = 0; burst < 3; ++burst) {
    const Bytes bytes = handset.model.announcement();
    // With noiseOnly, every burst is just the 300 noise bytes, so no BE ever arrives although the
    // handset keeps announcing.
    ASSERT_EQ(bytes.size(), 300u);
    for (uint8_t b : bytes) ASSERT_NE(b, 0xBE);
    EXPECT_TRUE(handset.model.announcing()) << "the stream goes on";
  }
}

TEST(BootRom, LosesBytesSentAtAnotherRate) {
  Handset handset;
  handset.model.powerOn();
  handset.model.announcement();
  // A 44 sent at 115200 is dropped and logged as lost, so the handset goes on announcing.
  EXPECT_TRUE(handset.send({0x44}, sim::PcLine{115200, 1}).empty());
  EXPECT_TRUE(handset.model.announcing());
  EXPECT_TRUE(handset.logged("lost"));
  // At the right rate but with PcLine's second field at 0, the byte is still dropped.
  EXPECT_TRUE(handset.send({0x44}, sim::PcLine{38400, 0}).empty());
  EXPECT_TRUE(handset.model.announcing()) << "the boot ROM listens with even parity";
  // After both losses, a full transfer at 38400 with the second field at 1 starts normally, so
  // lost bytes leave nothing behind.
  const Bytes out = handset.send(BootTransfer(SampleImage(10)), sim::PcLine{38400, 1});
  EXPECT_EQ(out, kStartReport);
}

struct BootFault {
  const char* option;
  // Parses an option text into the Faults. The ASSERT below requires it to accept the text, and
  // error holds the reason if it does not.
  std::function<bool(sim::Faults&, std::string&)> apply;
  Bytes expected;  // start report and flash identity
  Stage stage;
};

TEST(BootRom, FaultsOfTheBoot) {
  const BootFault cases[] = {
      {"silent from start", [](sim::Faults& f, std::string& e) { return sim::ParseSilentFrom("start", f, e); },
       {}, Stage::Silent},
      {"silent from flash-id",
       [](sim::Faults& f, std::string& e) { return sim::ParseSilentFrom("flash-id", f, e); },
       kStartReport, Stage::Silent},
      {"wrong 44", [](sim::Faults& f, std::string& e) { return sim::ParseBadAck("start", f, e); },
       Concat({{0x54, 0xA0, 0x5A, 0x5A, 0x5A}, kFlashId}), Stage::Commands},
      {"wrong A0", [](sim::Faults& f, std::string& e) { return sim::ParseBadAck("start:1", f, e); },
       Concat({{0x44, 0xB0, 0x5A, 0x5A, 0x5A}, kFlashId}), Stage::Commands},
      {"wrong C2", [](sim::Faults& f, std::string& e) { return sim::ParseBadAck("flash-id", f, e); },
       Concat({kStartReport, {0xD2, 0x89, 0x18}}), Stage::Commands},
  };
  // silent-from start gives nothing at all, and silent-from flash-id gives only the start report;
  // both leave the stage at Silent. bad-ack spoils the byte at the named reply position, 44 to 54,
  // A0 to B0 or C2 to D2, and the boot still reaches Commands.
  for (const BootFault& c : cases) {
    sim::HandsetSetup setup;
    std::string error;
    ASSERT_TRUE(c.apply(setup.faults, error)) << c.option;
    Handset handset(setup);
    EXPECT_EQ(handset.boot(SampleImage(10)), c.expected) << c.option;
    EXPECT_EQ(handset.model.stage(), c.stage) << c.option;
  }
}

TEST(BootRom, SilentFromTheWakeUpNeverAnnounces) {
  sim::HandsetSetup setup;
  // Setting silentFrom directly to Wakeup stops the handset from announcing at all, and a full
  // transfer then gets no reply.
  setup.faults.silentFrom = sim::Step::Wakeup;
  Handset handset(setup);
  handset.model.powerOn();
  EXPECT_TRUE(handset.model.announcement().empty());
  EXPECT_FALSE(handset.model.announcing());
  EXPECT_TRUE(handset.send(BootTransfer(SampleImage(10))).empty());
}

TEST(BootRom, EverySwitchOnIsANewSessionAtTheBootRate) {
  Handset handset;
  handset.boot(SampleImage(10));
  // This speed change moves the line to 302325 baud, so the check after switching on shows the
  // rate was reset rather than never changed.
  handset.send({0xE0, 0xB0, 0xFF, 0xFE, 0x02, 0xAD});
  ASSERT_EQ(handset.model.line().baud, 302325u);
  handset.model.powerOff();
  EXPECT_FALSE(handset.model.poweredOn());
  EXPECT_TRUE(handset.send({0xE9}).empty()) << "a switched-off handset is silent";
  // Booting again starts a second session with the new 20-byte image and the line back at 38400.
  EXPECT_EQ(handset.boot(SampleImage(20)), Concat({kStartReport, kFlashId}));
  EXPECT_EQ(handset.model.sessions(), 2);
  EXPECT_EQ(handset.model.loadedBootstrap(), SampleImage(20));
  EXPECT_EQ(handset.model.line().baud, 38400u);
}

}  // namespace
