// The started bootstrap's link-control, read and erase commands, and the
// faults that can be set on them, driven byte by byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/nor_flash.h"
#include "tests/sim/pc_side.h"

using namespace simtest;
using sim::Stage;

namespace {

// Drives the simulated handset from the point its bootstrap runs: link control, speed change,
// read, erase and switch-off. It also covers the fault options that spoil or leave out a reply
// byte, silence the handset, refuse an erase, fail a sector, spoil or cut a block, or drop the
// line. Booted starts the model with the bootstrap running, turns option and text pairs into a
// HandsetSetup, and builds read and erase commands. Commands address flash offsets plus kBase, so
// replies can be compared with bytes taken straight from the model by flash(). Tests check replies
// byte for byte, and where it matters the stage, line, log and flash.
constexpr uint32_t kBase = 0x02000000;

// A handset whose bootstrap runs, with `faults` (as the command line gives them).
class Booted : public Handset {
 public:
  // Starts the model with its bootstrap already running, so tests skip the boot ROM exchange. With
  // no arguments it gives a handset with no faults.
  explicit Booted(std::initializer_list<std::pair<const char*, const char*>> faults = {})
      : Handset(setupWith(faults)) {
    model.powerOnBooted();
  }
  // Copies count bytes of the model's flash starting at offset, a plain flash offset without
  // kBase, to compare with what a read sends.
  Bytes flash(uint32_t offset, uint32_t count) {
    const auto& bytes = model.flash().bytes();
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + count);
  }
  Bytes read(uint32_t address, uint32_t length) {
    // A read is E6 followed by ReadCommand's parameters. The result is everything the handset
    // sends back, acknowledge included.
    return send(Concat({{0xE6}, ReadCommand(address, length)}));
  }
  Bytes erase(uint32_t address, uint32_t size) {
    // An erase is E4, the byte 01, then size and address as four big-endian bytes each.
    // EraseOfNoSectorFailsAndErasesNothing shows that another second byte is refused.
    return send(Concat({{0xE4, 0x01}, Be32(size), Be32(address)}));
  }

 private:
  // Applies each option in turn to one setup. The numeric options are set with std::stoi inside a
  // comma expression that yields true. An unknown name leaves ok false, so the test fails showing
  // the option, its text and the error.
  static sim::HandsetSetup setupWith(std::initializer_list<std::pair<const char*, const char*>> faults) {
    sim::HandsetSetup setup;
    for (const auto& [option, text] : faults) {
      std::string error;
      const std::string name = option;
      bool ok = false;
      if (name == "silent-from") ok = sim::ParseSilentFrom(text, setup.faults, error);
      if (name == "bad-ack") ok = sim::ParseBadAck(text, setup.faults, error);
      if (name == "no-reply") ok = sim::ParseNoReply(text, setup.faults, error);
      if (name == "stray-bytes") ok = (setup.faults.strayAfterBadChecksum = std::stoi(text), true);
      if (name == "erase-status") ok = sim::ParseEraseStatus(text, setup.faults, error);
      if (name == "bad-checksum-block") {
        ok = sim::ParseBlockFault(text, setup.faults.badChecksumBlock, setup.faults.badChecksumTimes, error);
      }
      if (name == "cut-block") {
        ok = sim::ParseBlockFault(text, setup.faults.cutBlock, setup.faults.cutBlockTimes, error);
      }
      if (name == "drop-after-block") ok = (setup.faults.dropAfterBlock = std::stoi(text), true);
      if (name == "refuse-erase") ok = (setup.faults.refuseEraseCommand = std::stoi(text), true);
      EXPECT_TRUE(ok) << option << " " << text << ": " << error;
    }
    return setup;
  }
};

// One round: the bytes the PC sends and the whole reply expected for them.
struct Exchange {
  Bytes pc;
  Bytes handset;
};

TEST(BootstrapCommands, LinkControlAnswers) {
  const Exchange cases[] = {
      {{0xE9}, {0xCA}},
      {{0xEB}, {0xC0, 0xC9}},
      {{0xEF}, {0xC0, 0xCF, 0x5A}},
      {{0x7F}, {}},
  };
  // Each case gets a fresh handset so none sees another's state. 7F draws no reply yet leaves the
  // stage at Commands.
  for (const Exchange& c : cases) {
    Booted handset;
    EXPECT_EQ(handset.send(c.pc), c.handset) << sim::HexBytes(c.pc.data(), c.pc.size());
    EXPECT_EQ(handset.model.stage(), Stage::Commands);
  }
}

struct SpeedRow {
  Bytes row;
  uint32_t baud;
};

TEST(BootstrapCommands, SpeedChangeMovesTheHandsetToTheRowsRateWithoutParity) {
  const SpeedRow rows[] = {
      {{0x00, 0xFF, 0xEB}, 38400},  {{0x00, 0xFF, 0xF9}, 115200}, {{0x80, 0xFF, 0xFD}, 230400},
      {{0x00, 0xFF, 0xFC}, 203125}, {{0xB0, 0xFF, 0xFD}, 220338}, {{0x60, 0xFF, 0xFD}, 240740},
      {{0x20, 0xFF, 0xFD}, 260000}, {{0x00, 0xFF, 0xFD}, 270833}, {{0xB0, 0xFF, 0xFE}, 302325},
      {{0x70, 0xFF, 0xFE}, 333333},
  };
  for (const SpeedRow& r : rows) {
    Booted handset;
    // The checksum is the 16-bit sum of the three row bytes, sent high byte first. For B0 FF FE it
    // is 176 + 255 + 254 = 685 = 0x02AD, giving E0 B0 FF FE 02 AD.
    const uint16_t sum = static_cast<uint16_t>(r.row[0] + r.row[1] + r.row[2]);
    const Bytes pc = Concat({{0xE0}, r.row, {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum)}});
    // The answer still travels at the boot rate; the new rate holds after it.
    EXPECT_EQ(handset.send(pc), Bytes({0xC0, 0xC3, 0x00}));
    // The new line has no parity, so a byte takes 10 bits, and the handset still answers E9
    // afterwards.
    EXPECT_EQ(handset.model.line().baud, r.baud) << sim::HexBytes(r.row.data(), 3);
    EXPECT_FALSE(handset.model.line().evenParity);
    EXPECT_EQ(handset.model.line().bitsPerByte(), 10);
    EXPECT_EQ(handset.send({0xE9}), Bytes{0xCA});
  }
}

TEST(BootstrapCommands, SpeedChangeWithAWrongChecksumKeepsTheRate) {
  Booted handset;
  // AE is one more than the right checksum AD. The verdict byte becomes 01, and the line stays at
  // 38400 with even parity.
  EXPECT_EQ(handset.send({0xE0, 0xB0, 0xFF, 0xFE, 0x02, 0xAE}), Bytes({0xC0, 0xC3, 0x01}));
  EXPECT_EQ(handset.model.line().baud, 38400u);
  EXPECT_TRUE(handset.model.line().evenParity);
}

TEST(BootstrapCommands, ReadSendsTheMemoryAndItsSumLeastSignificantFirst) {
  Booted handset;
  const Bytes data = handset.flash(0x10000, 8192);
  // Block(data) stands for the data followed by its sum, as data plus Le32(sum) is written out in
  // the block-fault tests. The flash read here matches the default image.
  EXPECT_EQ(handset.read(kBase + 0x10000, 8192), Concat({{0xC0, 0xC7}, Block(data)}));
  const Bytes image = sim::DefaultNorImage();
  EXPECT_EQ(data, Bytes(image.begin() + 0x10000, image.begin() + 0x10000 + 8192));
  // A zero-length read still sends a sum, four zero bytes.
  EXPECT_EQ(handset.read(kBase, 0), Bytes({0xC0, 0xC7, 0, 0, 0, 0}));
  // The last bytes of the flash, then what lies beyond it.
  const Bytes tail = handset.read(kBase + 0xFFFFFE, 4);
  // Bytes 2 to 5 of the reply are the data: the last two flash bytes, then 00 for each byte past
  // the end.
  EXPECT_EQ(Bytes(tail.begin() + 2, tail.begin() + 6),
            Concat({handset.flash(0xFFFFFE, 2), {0x00, 0x00}}));
}

TEST(BootstrapCommands, ErasedSectorsReadBackAsFFInLaterSessions) {
  Booted handset;
  const Bytes before = handset.flash(0x7F2000, 8192);
  // A 0x10000 erase at 0x10000 and a 0x2000 erase at 0x7F0000 are both answered C0 C5 F6, the
  // second area taking the smaller size.
  EXPECT_EQ(handset.erase(kBase + 0x10000, 0x10000), Bytes({0xC0, 0xC5, 0xF6}));
  EXPECT_EQ(handset.erase(kBase + 0x7F0000, 0x2000), Bytes({0xC0, 0xC5, 0xF6}));
  // The flash survives a power cycle, so the erase shows in the next session.
  handset.model.powerOff();
  handset.model.powerOnBooted();
  const Bytes erased(8192, 0xFF);
  // Offsets spread over both erased ranges read back as FF with the matching sum.
  for (uint32_t offset : {0x10000u, 0x18000u, 0x1E000u, 0x7F0000u}) {
    EXPECT_EQ(handset.read(kBase + offset, 8192), Concat({{0xC0, 0xC7}, Block(erased)})) << offset;
  }
  // The neighbours keep their bytes.
  EXPECT_EQ(handset.flash(0x7F2000, 8192), before);
  const Bytes image = sim::DefaultNorImage();
  // The 16 bytes just before 0x10000 and the first byte at 0x20000 border the first erased range
  // and keep their image values.
  EXPECT_EQ(handset.flash(0xFFF0, 16), Bytes(image.begin() + 0xFFF0, image.begin() + 0x10000));
  EXPECT_EQ(handset.flash(0x20000, 1)[0], sim::DefaultImageByte(0x20000));
}

TEST(BootstrapCommands, EraseOfNoSectorFailsAndErasesNothing) {
  // Each case is wrong in one way: an address that is not a sector start, a size that is not the
  // sector's, an address outside the flash, or a second byte other than 01. All get status F3, and
  // the flash stays the default image.
  const Exchange cases[] = {
      {Concat({{0xE4, 0x01}, Be32(0x10000), Be32(kBase + 0x8000)}), {0xC0, 0xC5, 0xF3}},
      {Concat({{0xE4, 0x01}, Be32(0x2000), Be32(kBase + 0x10000)}), {0xC0, 0xC5, 0xF3}},
      {Concat({{0xE4, 0x01}, Be32(0x10000), Be32(0x03000000)}), {0xC0, 0xC5, 0xF3}},
      {Concat({{0xE4, 0x02}, Be32(0x10000), Be32(kBase)}), {0xC0, 0xC5, 0xF3}},
  };
  for (const Exchange& c : cases) {
    Booted handset;
    EXPECT_EQ(handset.send(c.pc), c.handset);
    EXPECT_EQ(handset.model.flash().bytes(), sim::DefaultNorImage());
  }
}

TEST(BootstrapCommands, SwitchOffEndsTheSession) {
  Booted handset;
  handset.send({0xE0, 0xB0, 0xFF, 0xFE, 0x02, 0xAD});
  // E8 is answered C0 at the current rate and then the session ends: stage Off, the line back at
  // 38400, and no reply to later bytes.
  EXPECT_EQ(handset.send({0xE8}), Bytes{0xC0});
  EXPECT_EQ(handset.model.stage(), Stage::Off);
  EXPECT_EQ(handset.model.line().baud, 38400u);
  EXPECT_TRUE(handset.send({0xE9}).empty());
}

struct FaultCase {
  const char* option;
  const char* text;
  Bytes pc;
  Bytes handset;
};

TEST(BootstrapCommands, AWrongReplyByteWhereTheFaultSaysAndTheExchangeStaysInStep) {
  // The same change to 302325 baud as in the speed tests, with checksum 02 AD.
  const Bytes speed8{0xE0, 0xB0, 0xFF, 0xFE, 0x02, 0xAD};
  const Bytes readParams = ReadCommand(kBase, 4);
  const Bytes eraseParams = Concat({{0x01}, Be32(0x10000), Be32(kBase)});
  // A text names a command and the reply byte to spoil, counting from 0, with an optional count of
  // occurrences after it. In every case here the wrong byte is the right one plus 0x10, such as CA
  // to DA or 00 to 10.
  const FaultCase cases[] = {
      // A dropped command: the PC's next byte is a command again.
      {"bad-ack", "read", {0xE6, 0xE9}, {0xD0, 0xCA}},
      {"bad-ack", "E6:1", Concat({{0xE6}, readParams, {0xE9}}), {0xC0, 0xD7, 0xCA}},
      {"bad-ack", "speed", {0xE0, 0xE9}, {0xD0, 0xCA}},
      {"bad-ack", "speed:1", Concat({speed8, {0xE9}}), {0xC0, 0xD3, 0xCA}},
      {"bad-ack", "speed:2", Concat({speed8, {0xE9}}), {0xC0, 0xC3, 0x10, 0xCA}},
      {"bad-ack", "confirm:0:3", {0xE9, 0xE9, 0xE9, 0xE9}, {0xDA, 0xDA, 0xDA, 0xCA}},
      {"bad-ack", "gpio:1", {0xEB, 0xE9}, {0xC0, 0xD9, 0xCA}},
      {"bad-ack", "pmu", {0xEF, 0xE9}, {0xD0, 0xCA}},
      {"bad-ack", "pmu:1", {0xEF, 0xE9}, {0xC0, 0xDF, 0xCA}},
      {"bad-ack", "nand-file", {0xED, 0xE9}, {0xD0, 0xCA}},
      {"bad-ack", "switch-off", {0xE8}, {0xD0}},
      // The PC sends an erase's parameters and reads its replies whatever the acknowledge.
      {"bad-ack", "erase", Concat({{0xE4}, eraseParams}), {0xD0, 0xC5, 0xF6}},
      {"bad-ack", "erase:1", Concat({{0xE4}, eraseParams}), {0xC0, 0xD5, 0xF6}},
      {"bad-ack", "nand-erase", {0xEC}, {0xD0, 0x02}},
      {"bad-ack", "nand-erase:1", {0xEC}, {0xC0, 0x12}},
      {"silent-from", "confirm:1", {0xE9, 0xE9, 0xEB, 0xE9}, {0xCA}},
      {"silent-from", "E8", {0xEB, 0xE8, 0xE9}, {0xC0, 0xC9}},
  };
  // confirm:0:3 spoils three E9 replies in a row and the fourth is right. silent-from confirm:1
  // lets the first E9 through and answers nothing after it.
  for (const FaultCase& c : cases) {
    Booted handset({{c.option, c.text}});
    EXPECT_EQ(handset.send(c.pc), c.handset) << c.option << " " << c.text;
    EXPECT_TRUE(handset.logged("fault")) << c.option << " " << c.text;
  }
}

// A reply byte left out: the command goes on as after a wrong byte, so the
// PC, after its time-out, finds the exchange in step.
TEST(BootstrapCommands, AMissingReplyByteWhereTheFaultSays) {
  // The number picks the left-out byte: erase:1 drops C5 and erase:2 drops the status F6.
  const Bytes readParams = ReadCommand(kBase, 4);
  const Bytes eraseParams = Concat({{0x01}, Be32(0x10000), Be32(kBase)});
  const FaultCase cases[] = {
      {"no-reply", "read", {0xE6, 0xE9}, {0xCA}},
      {"no-reply", "E6:1", Concat({{0xE6}, readParams, {0xE9}}), {0xC0, 0xCA}},
      {"no-reply", "pmu:1", {0xEF, 0xE9}, {0xC0, 0xCA}},
      {"no-reply", "erase:1", Concat({{0xE4}, eraseParams}), {0xC0, 0xF6}},
      {"no-reply", "erase:2", Concat({{0xE4}, eraseParams}), {0xC0, 0xC5}},
      {"no-reply", "nand-erase:1", {0xEC, 0xE9}, {0xC0, 0xCA}},
      {"no-reply", "switch-off", {0xE8, 0xE9}, {}},
  };
  // Each case also checks the log says left out. A switch-off without its C0 still ends the
  // session, so the E9 after it gets nothing.
  for (const FaultCase& c : cases) {
    Booted handset({{c.option, c.text}});
    EXPECT_EQ(handset.send(c.pc), c.handset) << c.option << " " << c.text;
    EXPECT_TRUE(handset.logged("left out")) << c.option << " " << c.text;
  }
  // The erase itself is done; only its report is missing.
  Booted handset({{"no-reply", "erase:2"}});
  handset.erase(kBase, 0x10000);
  // The first 0x10000 bytes all read FF, so the erase took place though no status came.
  EXPECT_EQ(handset.flash(0, 0x10000), Bytes(0x10000, 0xFF));
}

// TIMES occurrences from occurrence FROM: here the second sector erase only.
TEST(BootstrapCommands, ReplyFaultsHitTheOccurrencesTheyName) {
  for (const char* option : {"bad-ack", "no-reply"}) {
    // erase:1:1:1 aims at byte 1 of an erase reply. Of three erases only the second is hit, and
    // the third is right again.
    Booted handset({{option, "erase:1:1:1"}});
    const bool missing = std::string(option) == "no-reply";
    EXPECT_EQ(handset.erase(kBase, 0x10000), Bytes({0xC0, 0xC5, 0xF6})) << option;
    EXPECT_EQ(handset.erase(kBase + 0x10000, 0x10000),
              missing ? Bytes({0xC0, 0xF6}) : Bytes({0xC0, 0xD5, 0xF6}))
        << option;
    EXPECT_EQ(handset.erase(kBase + 0x20000, 0x10000), Bytes({0xC0, 0xC5, 0xF6})) << option;
  }
}

TEST(BootstrapCommands, StrayBytesFollowEachWrongChecksumOnly) {
  Booted handset({{"bad-checksum-block", "0:1"}, {"stray-bytes", "3"}});
  const Bytes data = handset.flash(0, 16);
  // bad-checksum-block 0:1 spoils block 0's sum once, and stray-bytes 3 adds three C0 bytes right
  // after that spoiled sum.
  const uint32_t sum = Sum(data.data(), data.size());
  EXPECT_EQ(handset.read(kBase, 16), Concat({{0xC0, 0xC7}, data, Le32(sum + 1), {0xC0, 0xC0, 0xC0}}));
  EXPECT_EQ(handset.read(kBase, 16), Concat({{0xC0, 0xC7}, Block(data)})) << "the block read again";
}

// What the bootstrap took, command by command with the bytes sent for each,
// and what it did not: bytes at a rate it does not listen at, anything after
// it was switched off; a new session starts a new record.
TEST(BootstrapCommands, KeepsTheCommandsItTookInTheSession) {
  // The list holds EB, the read with its parameters, 7F though it got no reply, and E8. The E9 at
  // 115200 is lost and the E9 after switch-off is ignored, which leaves four.
  Booted handset;
  handset.send({0xEB});
  handset.read(kBase + 0x2000, 16);
  handset.send({0x7F});
  handset.send({0xE9}, sim::PcLine{115200, 0});
  handset.send({0xE8, 0xE9});
  const std::vector<sim::TakenCommand>& taken = handset.model.commandsTaken();
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].command, 0xEB);
  EXPECT_TRUE(taken[0].parameters.empty());
  EXPECT_EQ(taken[1].command, 0xE6);
  EXPECT_EQ(taken[1].parameters, ReadCommand(kBase + 0x2000, 16));
  EXPECT_EQ(taken[2].command, 0x7F);
  EXPECT_EQ(taken[3].command, 0xE8);

  // A new session clears the list.
  handset.model.powerOnBooted();
  EXPECT_TRUE(handset.model.commandsTaken().empty());
  // A handset gone silent takes nothing more.
  handset.model.faults().silentFrom = sim::Step::Confirm;
  handset.send({0xE9, 0xEB});
  ASSERT_EQ(handset.model.commandsTaken().size(), 1u);
  EXPECT_EQ(handset.model.commandsTaken()[0].command, 0xE9);
}

TEST(BootstrapCommands, SpeedChangeWithAWrongVerdictKeepsTheRate) {
  // speed:2:1 spoils the verdict byte once, turning 00 into 10, and with that verdict the rate is
  // kept.
  Booted handset({{"bad-ack", "speed:2:1"}});
  const Bytes speed8{0xE0, 0xB0, 0xFF, 0xFE, 0x02, 0xAD};
  EXPECT_EQ(handset.send(speed8), Bytes({0xC0, 0xC3, 0x10}));
  EXPECT_EQ(handset.model.line().baud, 38400u);
  EXPECT_EQ(handset.send(speed8), Bytes({0xC0, 0xC3, 0x00})) << "only the first time";
  EXPECT_EQ(handset.model.line().baud, 302325u);
}

TEST(BootstrapCommands, RefusedEraseTakesNoParametersAndSendsNothingMore) {
  // refuse-erase 1 refuses the second E4, counting from 0. It answers C1 and takes no parameters,
  // so the E9 that follows is read as a command and gets CA.
  Booted handset({{"refuse-erase", "1"}});
  EXPECT_EQ(handset.erase(kBase, 0x10000), Bytes({0xC0, 0xC5, 0xF6}));
  EXPECT_EQ(handset.send({0xE4, 0xE9}), Bytes({0xC1, 0xCA}));
  EXPECT_EQ(handset.erase(kBase + 0x20000, 0x10000), Bytes({0xC0, 0xC5, 0xF6}));
  // The third erase at 0x20000 goes through, and 0x10000 was never erased.
  EXPECT_EQ(handset.flash(0x10000, 1)[0], sim::DefaultImageByte(0x10000));
}

TEST(BootstrapCommands, FailingEraseStatusLeavesThatSectorAsItWas) {
  // Sectors here are offset / 0x10000: sector 1 is at 0x10000 and sector 127 at 127 × 0x10000 =
  // 0x7F0000. The status is taken as hex in either case, F4 or f5.
  Booted handset({{"erase-status", "1:F4"}, {"erase-status", "127:f5"}});
  EXPECT_EQ(handset.erase(kBase, 0x10000), Bytes({0xC0, 0xC5, 0xF6}));
  EXPECT_EQ(handset.erase(kBase + 0x10000, 0x10000), Bytes({0xC0, 0xC5, 0xF4}));
  EXPECT_EQ(handset.erase(kBase + 0x7F0000, 0x2000), Bytes({0xC0, 0xC5, 0xF5}));
  // Sector 0, answered F6, is erased, while the two failing sectors keep their image bytes.
  EXPECT_EQ(handset.flash(0, 0x10000), Bytes(0x10000, 0xFF));
  EXPECT_EQ(handset.flash(0x10000, 1)[0], sim::DefaultImageByte(0x10000));
  EXPECT_EQ(handset.flash(0x7F0000, 1)[0], sim::DefaultImageByte(0x7F0000));
}

TEST(BootstrapCommands, CorruptedChecksumOnlyOnTheChosenBlockOfEachSession) {
  // With no count after the block number, block 1's sum is one too high in both sessions, and
  // blocks 0 and 2 are untouched. A block's number is its offset / 8192.
  Booted handset({{"bad-checksum-block", "1"}});
  for (int session = 0; session < 2; ++session) {
    for (uint32_t block = 0; block < 3; ++block) {
      const Bytes data = handset.flash(block * 8192, 8192);
      const uint32_t sum = Sum(data.data(), data.size()) + (block == 1 ? 1 : 0);
      EXPECT_EQ(handset.read(kBase + block * 8192, 8192), Concat({{0xC0, 0xC7}, data, Le32(sum)}))
          << "session " << session << " block " << block;
    }
    // Power-cycling starts a new session, and the fault applies again.
    handset.model.powerOff();
    handset.model.powerOnBooted();
  }
}

// A block read again (the same request twice in a row) is the same block
// for the block faults, which hit only its first TIMES reads.
TEST(BootstrapCommands, BlockFaultsHitTheFirstReadsOfTheirBlockOnly) {
  struct Read {
    uint32_t block;
    bool whole;  // all bytes and the right sum
  };
  struct Case {
    const char* option;
    const char* text;
    std::vector<Read> reads;
  };
  // In 1:2, block 1's first two reads are spoiled and the third is whole. With 1 alone all three
  // are spoiled. With cut-block 0:1, block 0's first read sends only 4096 data bytes and no sum,
  // and block 0 is whole when read again after block 1.
  const Case cases[] = {
      {"bad-checksum-block", "1:2", {{0, true}, {1, false}, {1, false}, {1, true}, {2, true}}},
      {"bad-checksum-block", "1", {{0, true}, {1, false}, {1, false}, {1, false}, {2, true}}},
      {"cut-block", "0:1", {{0, false}, {0, true}, {1, true}, {0, true}}},
  };
  for (const Case& c : cases) {
    Booted handset({{c.option, c.text}});
    const bool cut = std::string(c.option) == "cut-block";
    for (size_t i = 0; i < c.reads.size(); ++i) {
      const Read& r = c.reads[i];
      const Bytes data = handset.flash(r.block * 8192, 8192);
      const uint32_t sum = Sum(data.data(), data.size());
      Bytes expected;
      if (r.whole) {
        expected = Concat({{0xC0, 0xC7}, data, Le32(sum)});
      } else if (cut) {
        expected = Concat({{0xC0, 0xC7}, Bytes(data.begin(), data.begin() + 4096)});
      } else {
        expected = Concat({{0xC0, 0xC7}, data, Le32(sum + 1)});
      }
      EXPECT_EQ(handset.read(kBase + r.block * 8192, 8192), expected)
          << c.option << " " << c.text << ", read " << i;
    }
    // None of these faults takes the handset out of the command stage.
    EXPECT_EQ(handset.model.stage(), Stage::Commands);
  }
}

TEST(BootstrapCommands, LineDropsAfterTheChosenBlock) {
  Booted handset({{"drop-after-block", "1"}});
  // A 16-byte read is 2 acknowledge bytes, 16 data bytes and a 4-byte sum. The second read still
  // goes out whole, the line drops only after it, and nothing is answered from then on.
  EXPECT_EQ(handset.read(kBase, 16).size(), 2u + 16 + 4);
  EXPECT_FALSE(handset.model.lineDropped());
  EXPECT_EQ(handset.read(kBase, 16).size(), 2u + 16 + 4) << "block 1 goes out whole";
  EXPECT_TRUE(handset.model.lineDropped());
  EXPECT_TRUE(handset.send({0xE9, 0xE6}).empty());
}

TEST(BootstrapCommands, SilentFromTheChosenReadOn) {
  // read:2 counts reads from 0, so the third read and everything after it get no reply, and the
  // stage becomes Silent.
  Booted handset({{"silent-from", "read:2"}});
  EXPECT_FALSE(handset.read(kBase, 16).empty());
  EXPECT_FALSE(handset.read(kBase, 16).empty());
  EXPECT_TRUE(handset.read(kBase, 16).empty());
  EXPECT_TRUE(handset.send({0xE9, 0xE8}).empty());
  EXPECT_EQ(handset.model.stage(), Stage::Silent);
  handset.model.powerOff();
  // A new session restarts the count.
  handset.model.powerOnBooted();
  EXPECT_FALSE(handset.read(kBase, 16).empty()) << "a new session counts again";
}

}  // namespace
