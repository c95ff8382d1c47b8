// The NOR erase: which sectors are erased, the pop-ups of a failing sector,
// and which failure the sequence reports at its end.
#include <functional>
#include <string>
#include <vector>

#include "base/flash_map.h"
#include "ops/sequences.h"
#include "tests/ops/sequence_fixture.h"

namespace {

constexpr uint8_t kErase = 0xE4;
constexpr uint8_t kSwitchOff = 0xE8;
constexpr uint8_t kGpio = 0xEB;
constexpr uint32_t kLarge = 65536;
constexpr uint32_t kSmall = 8192;
using Erase = EraseRequest;

class NorEraseTest : public SequenceTest {
 protected:
  DownloadResult EraseRange(int32_t start, int32_t end) {
    context.v_EraseStartSector = start;
    context.v_EraseEndSector = end;
    return flash_erase(context);
  }
};

struct RangeCase {
  int32_t start;
  int32_t end;
  size_t sectors;
  size_t smallSectors;
  Erase first;
  Erase last;
};

class NorEraseRangeTest : public NorEraseTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(NorEraseRangeTest, ErasesEachSectorOfTheRangeOnce) {
  const RangeCase& c = GetParam();
  EXPECT_EQ(EraseRange(c.start, c.end), (DownloadResult{RESULT_OK, 0}));

  const std::vector<Erase> erased = EraseRequests(handset);
  ASSERT_EQ(erased.size(), c.sectors);
  EXPECT_EQ(erased.front(), c.first);
  EXPECT_EQ(erased.back(), c.last);
  size_t small = 0;
  for (size_t i = 0; i < erased.size(); ++i) {
    small += erased[i].size == kSmall;
    if (i > 0) {
      // No gap and no overlap between consecutive sectors, across runs too.
      EXPECT_EQ(erased[i].address, erased[i - 1].address + erased[i - 1].size) << "sector " << i;
    }
  }
  EXPECT_EQ(small, c.smallSectors);

  std::vector<int32_t> numbers;
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < erased.size(); ++i) {
    numbers.push_back(c.start + static_cast<int32_t>(i));
    offsets.push_back(erased[i].address - kFlashBase);
  }
  EXPECT_EQ(EndedSectors(), numbers);
  std::vector<uint32_t> endedOffsets;
  for (const SectorErase& s : heard.all<SectorErase>()) {
    if (s.state != SectorState::Erasing) endedOffsets.push_back(s.offset);
  }
  EXPECT_EQ(endedOffsets, offsets);
  EXPECT_TRUE(PopupTexts().empty());
  EXPECT_EQ(Commands().back(), kSwitchOff);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, NorEraseRangeTest,
    ::testing::Values(
        RangeCase{0, 0, 1, 0, {0x02000000, kLarge}, {0x02000000, kLarge}},
        RangeCase{127, 127, 1, 1, {0x027F0000, kSmall}, {0x027F0000, kSmall}},
        RangeCase{126, 128, 3, 2, {0x027E0000, kLarge}, {0x027F2000, kSmall}},
        RangeCase{130, 140, 11, 5, {0x027F6000, kSmall}, {0x02850000, kLarge}},
        RangeCase{100, 200, 101, 8, {0x02640000, kLarge}, {0x02C10000, kLarge}},
        // The whole-flash choice leaves the last two small sectors alone.
        RangeCase{0, 267, 268, 14, {0x02000000, kLarge}, {0x02FFA000, kSmall}},
        RangeCase{0, 269, 270, 16, {0x02000000, kLarge}, {0x02FFE000, kSmall}},
        RangeCase{269, 269, 1, 1, {0x02FFE000, kSmall}, {0x02FFE000, kSmall}}));

// How the handset fails the erase of `sector`, its erase command `command`
// (from 0) of the session.
using EraseFault = std::function<void(sim::Faults&, int sector, int command)>;

struct PopupCase {
  const char* name;
  int32_t start;
  int32_t end;
  int failingSector;  // 0-based number of the erase command within the range
  EraseFault fault;
  std::vector<std::string> popups;
  int32_t code;
};

class NorErasePopupTest : public NorEraseTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(NorErasePopupTest, ShowsTheRunsTextsAndGoesOnToTheNextSector) {
  const PopupCase& c = GetParam();
  c.fault(faults(), c.start + c.failingSector, c.failingSector);
  EXPECT_EQ(EraseRange(c.start, c.end), (DownloadResult{RESULT_COMMAND_ERROR, c.code}));
  EXPECT_EQ(PopupTexts(), c.popups);
  // Every sector of the range was still asked for, and the handset switched off.
  EXPECT_EQ(Count(kErase), c.end - c.start + 1);
  EXPECT_EQ(Commands().back(), kSwitchOff);
  EXPECT_EQ(EndedSectors().back(), c.end);
}

// A status other than 0xF6: the sector stays as it was.
EraseFault Status(uint8_t status) {
  return [status](sim::Faults& f, int sector, int) { f.eraseStatus[sector] = status; };
}
// Something else than 0xC5 after the parameters.
EraseFault NoTakenInHand() {
  return [](sim::Faults& f, int, int command) {
    f.badAcks.push_back({sim::Step::Erase, 1, 1, command});
  };
}
// Refused with 0xC1: the bootstrap sends nothing more for that sector.
EraseFault Refused() {
  return [](sim::Faults& f, int, int command) { f.refuseEraseCommand = command; };
}
// Taken in hand, then no status.
EraseFault Silent() {
  return [](sim::Faults& f, int, int command) {
    f.badAcks.push_back({sim::Step::Erase, 2, 1, command, true});
  };
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NorErasePopupTest,
    ::testing::Values(
        PopupCase{"FirstLargeOnly", 0, 0, 0, Status(0xF5), {"flash clear error11111"}, 15},
        PopupCase{"FirstLargeRefused", 0, 1, 1, Refused(),
                  {"erasing error1111", "ack receiving error1111", "flash clear error11111"}, 11},
        PopupCase{"FirstSmallOnly", 127, 127, 0, Status(0xF3), {"flash clear error9"}, 13},
        PopupCase{"LargeIntoSmallFirstRun", 126, 127, 0, Status(0xF4), {"flash clear error1"}, 14},
        PopupCase{"LargeIntoSmallSecondRun", 126, 127, 1, NoTakenInHand(),
                  {"ack receiving error2"}, 12},
        PopupCase{"LargeIntoSmallSecondRunStatus", 126, 127, 1, Status(0xF5),
                  {"flash clear error"}, 15},
        PopupCase{"FirstIntoSecondLargeThirdRun", 0, 135, 135, Status(0xF7),
                  {"flash clear error4"}, 16},
        PopupCase{"FirstIntoSecondLargeSmallRun", 120, 140, 7, Status(0xF5),
                  {"flash clear error3"}, 15},
        PopupCase{"WholeMapLastRun", 0, 262, 262, Silent(), {"flash clear error8"}, 16},
        PopupCase{"WholeMapSecondRun", 0, 262, 127, Status(0xF5), {"flash clear error6"}, 15},
        PopupCase{"SmallIntoSecondLarge", 127, 200, 8, Status(0xF5), {"flash clear error11"}, 15},
        PopupCase{"SmallIntoSecondSmallLastRun", 130, 262, 132, Status(0xF5),
                  {"flash clear error19"}, 15},
        PopupCase{"SecondLargeOnly", 200, 200, 0, Status(0xF5), {"flash clear error20"}, 15},
        PopupCase{"SecondLargeIntoSmall", 200, 262, 62, Refused(),
                  {"erasing error", "ack receiving error", "flash clear error22"}, 11},
        PopupCase{"SecondSmallOnly", 263, 269, 3, NoTakenInHand(), {"ack receiving error"}, 12}),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return info.param.name; });

TEST_F(NorEraseTest, ReportsTheFirstFailingSectorEvenWhenTheSwitchOffFailsToo) {
  Status(0xF3)(faults(), 1, 1);
  Refused()(faults(), 2, 2);
  faults().badAcks.push_back({sim::Step::SwitchOff, 0});
  EXPECT_EQ(EraseRange(0, 3), (DownloadResult{RESULT_COMMAND_ERROR, 13}));
  EXPECT_EQ(Count(kErase), 4);
  EXPECT_EQ(PopupTexts().size(), 4u);
}

// A handset gone silent mid-erase: the erase ends after the sector whose
// command got no answer, with that sector's pop-ups only and no switch-off.
TEST_F(NorEraseTest, EndsAfterASectorWhoseCommandGotNoAnswer) {
  faults().silentFrom = sim::Step::Erase;
  faults().silentOccurrence = 2;
  EXPECT_EQ(EraseRange(0, 5), (DownloadResult{RESULT_COMMAND_ERROR, 11}));
  EXPECT_EQ(Count(kErase), 3);
  EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"erasing error1111", "ack receiving error1111",
                                                    "flash clear error11111"}));
  EXPECT_EQ(Count(kSwitchOff), 0);
}

TEST_F(NorEraseTest, SwitchOffFailureAloneIsReported) {
  faults().badAcks.push_back({sim::Step::SwitchOff, 0});
  EXPECT_EQ(EraseRange(0, 1), (DownloadResult{RESULT_COMMAND_ERROR, 20}));
}

TEST_F(NorEraseTest, ErasedSectorsReadBackAsFF) {
  ASSERT_EQ(EraseRange(127, 128), (DownloadResult{RESULT_OK, 0}));
  const std::vector<uint8_t> erased(2 * kSmall, 0xFF);
  EXPECT_EQ(Flash(0x7F0000, 2 * kSmall), erased);
  EXPECT_NE(Flash(0x7F0000 + 2 * kSmall, kSmall), std::vector<uint8_t>(kSmall, 0xFF));
}

TEST_F(NorEraseTest, GpioFailureErasesNothingAndSendsNoSwitchOff) {
  context.v_SpeedIndex = 3;
  faults().badAcks.push_back({sim::Step::Gpio, 1});
  EXPECT_EQ(EraseRange(0, 5), (DownloadResult{RESULT_COMMAND_ERROR, 21}));
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kGpio}));
}

TEST_F(NorEraseTest, SpeedFailureErasesNothingAndSendsNoSwitchOff) {
  faults().badAcks.push_back({sim::Step::Speed, 0});
  EXPECT_EQ(EraseRange(0, 5), (DownloadResult{RESULT_COMMAND_ERROR, 2}));
  EXPECT_EQ(Count(kErase), 0);
  EXPECT_EQ(Count(kSwitchOff), 0);
}

TEST_F(NorEraseTest, StopEndsTheEraseBetweenSectorsWithNothingMoreSent) {
  // The stop arrives while the second sector is being erased.
  onErase = [](int number) {
    if (number == 1) RequestStop();
  };
  EXPECT_EQ(EraseRange(0, 5), (DownloadResult{RESULT_STOPPED, 0}));
  EXPECT_EQ(Count(kErase), 2);
  EXPECT_EQ(Commands().back(), kErase);
}

struct BadRange {
  int32_t start;
  int32_t end;
};

class NorEraseBadRangeTest : public NorEraseTest, public ::testing::WithParamInterface<BadRange> {};

TEST_P(NorEraseBadRangeTest, ErasesNothing) {
  EXPECT_EQ(EraseRange(GetParam().start, GetParam().end), (DownloadResult{RESULT_OK, 0}));
  EXPECT_EQ(Count(kErase), 0);
  EXPECT_EQ(Commands().back(), kSwitchOff);
}

INSTANTIATE_TEST_SUITE_P(OutsideTheMapOrReversed, NorEraseBadRangeTest,
                         ::testing::Values(BadRange{-5, 2}, BadRange{260, 275}, BadRange{300, 301},
                                           BadRange{7, 6}));

// A line that is lost mid-erase (an adapter pulled out) ends the erase after
// the sector it was lost on, instead of raising three pop-ups per sector left.
TEST_F(NorEraseTest, EndsAfterTheSectorTheLineWasLostOn) {
  onErase = [this](int) { port.hangup(); };
  EXPECT_EQ(EraseRange(0, 100), (DownloadResult{RESULT_COMMAND_ERROR, 11}));
  EXPECT_EQ(PopupTexts().size(), 3u);
  EXPECT_EQ(EndedSectors(), (std::vector<int32_t>{0, 1}));
  // The speed change, the first sector's erase, and nothing after the line was gone.
  EXPECT_EQ(port.written(), Bytes({0xE0, 0x80, 0xFF, 0xFD, 0x02, 0x7C, 0xE9, kErase, 0x01, 0x00,
                                   0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}));
  EXPECT_EQ(EraseRequests(handset), (std::vector<Erase>{{0x02000000, kLarge}}));
}

}  // namespace
