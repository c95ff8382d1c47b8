// The command-line forms of the faults.
#include "sim/faults.h"

#include <gtest/gtest.h>

namespace {

using sim::Step;

TEST(FaultOptions, StepsByNameOrCommandByte) {
  EXPECT_EQ(sim::ParseStep("read"), Step::Read);
  EXPECT_EQ(sim::ParseStep("E6"), Step::Read);
  EXPECT_EQ(sim::ParseStep("0xe6"), Step::Read);
  EXPECT_EQ(sim::ParseStep("1E"), Step::NandAll);
  EXPECT_EQ(sim::ParseStep("Flash-Id"), Step::FlashId);
  EXPECT_EQ(sim::ParseStep("E2"), std::nullopt) << "no step of its own";
  EXPECT_EQ(sim::ParseStep("reed"), std::nullopt);
  for (int s = 0; s < sim::kStepCount; ++s) {
    // Each step round-trips: StepName's text for every step from 0 to kStepCount - 1 parses back
    // to that same step.
    EXPECT_EQ(sim::ParseStep(sim::StepName(static_cast<Step>(s))), static_cast<Step>(s));
  }
}

// A wrong reply byte and a missing one share their form.
TEST(FaultOptions, ReplyFaultsTakePositionTimesAndFirstOccurrence) {
  // One row per input text. For rows with ok false, only text is read; the remaining fields are
  // placeholders.
  struct Case {
    const char* text;
    bool ok;
    Step step;
    int position;
    int times;
    int from;
  };
  // An omitted times comes back as -1 and an omitted from as 0, so "E9" alone gives Confirm at
  // position 0. Text is refused if it is empty, if a field is not a number, if it has more than
  // four fields, if the position is negative, or if it is the bare "wakeup".
  const Case cases[] = {
      {"E9", true, Step::Confirm, 0, -1, 0},
      {"speed:2", true, Step::Speed, 2, -1, 0},
      {"confirm:0:3", true, Step::Confirm, 0, 3, 0},
      {"erase:1:1:262", true, Step::Erase, 1, 1, 262},
      {"wakeup", false, Step::Wakeup, 0, 0, 0},
      {"read:x", false, Step::Read, 0, 0, 0},
      {"read:1:2:x", false, Step::Read, 0, 0, 0},
      {"read:1:2:3:4", false, Step::Read, 0, 0, 0},
      {"read:-1", false, Step::Read, 0, 0, 0},
      {"", false, Step::Read, 0, 0, 0},
  };
  // The same table runs through ParseNoReply and then ParseBadAck. Both append to faults.badAcks,
  // and the entries differ only in the leftOut flag.
  for (const bool leftOut : {false, true}) {
    for (const Case& c : cases) {
      sim::Faults faults;
      std::string error;
      const bool parsed = leftOut ? sim::ParseNoReply(c.text, faults, error)
                                  : sim::ParseBadAck(c.text, faults, error);
      EXPECT_EQ(parsed, c.ok) << c.text;
      // A refusal must leave an error message and must add nothing to badAcks.
      if (!c.ok) {
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(faults.badAcks.empty());
        continue;
      }
      ASSERT_EQ(faults.badAcks.size(), 1u);
      EXPECT_EQ(faults.badAcks[0].step, c.step) << c.text;
      EXPECT_EQ(faults.badAcks[0].position, c.position) << c.text;
      EXPECT_EQ(faults.badAcks[0].times, c.times) << c.text;
      EXPECT_EQ(faults.badAcks[0].from, c.from) << c.text;
      EXPECT_EQ(faults.badAcks[0].leftOut, leftOut) << c.text;
    }
  }
}

// ParseBlockFault takes "block" or "block:times". An omitted times is -1, while an empty times
// ("3:") or a third field is refused.
TEST(FaultOptions, BlockFaultsTakeABlockAndHowManyReads) {
  struct Case {
    const char* text;
    bool ok;
    int block;
    int times;
  };
  const Case cases[] = {
      {"3", true, 3, -1}, {"3:1", true, 3, 1}, {"0:0", true, 0, 0},
      {"", false, 0, 0},  {"3:", false, 0, 0}, {"-1", false, 0, 0}, {"1:2:3", false, 0, 0},
  };
  for (const Case& c : cases) {
    // -7 is a sentinel. It shows a refused text wrote nothing to the block output.
    int block = -7;
    int times = -7;
    std::string error;
    EXPECT_EQ(sim::ParseBlockFault(c.text, block, times, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(block, c.block) << c.text;
      EXPECT_EQ(times, c.times) << c.text;
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
      EXPECT_EQ(block, -7) << c.text;
    }
  }
}

TEST(FaultOptions, SilentEraseAndNandForms) {
  sim::Faults faults;
  std::string error;
  // The silent fault takes "step:occurrence" and exactly two fields. A third field is refused.
  EXPECT_TRUE(sim::ParseSilentFrom("read:5", faults, error));
  EXPECT_EQ(faults.silentFrom, Step::Read);
  EXPECT_EQ(faults.silentOccurrence, 5);
  EXPECT_FALSE(sim::ParseSilentFrom("read:5:1", faults, error));

  // Erase status is "sector:byte", with the byte in hex in either case, with or without 0x.
  // Entries build up in a map keyed by sector. "F3" lacks its sector and is refused. "1:100" is
  // refused because 0x100 does not fit a byte.
  EXPECT_TRUE(sim::ParseEraseStatus("262:0xF3", faults, error));
  EXPECT_TRUE(sim::ParseEraseStatus("0:f4", faults, error));
  EXPECT_EQ(faults.eraseStatus, (std::map<int, uint8_t>{{0, 0xF4}, {262, 0xF3}}));
  EXPECT_FALSE(sim::ParseEraseStatus("F3", faults, error));
  EXPECT_FALSE(sim::ParseEraseStatus("1:100", faults, error));

  // A NAND status without a request index leaves nandStatusRequest at -1; "07:1" sets it to 1.
  EXPECT_TRUE(sim::ParseNandStatus("0E", faults, error));
  EXPECT_EQ(faults.nandStatus, 0x0E);
  EXPECT_EQ(faults.nandStatusRequest, -1);
  EXPECT_TRUE(sim::ParseNandStatus("07:1", faults, error));
  EXPECT_EQ(faults.nandStatus, 0x07);
  EXPECT_EQ(faults.nandStatusRequest, 1);
  EXPECT_FALSE(sim::ParseNandStatus("zz", faults, error));

  // ParseBytePair needs both halves of "manufacturer:device", each a hex byte.
  uint8_t manufacturer = 0, device = 0;
  EXPECT_TRUE(sim::ParseBytePair("0xEC:E3", manufacturer, device));
  EXPECT_EQ(manufacturer, 0xEC);
  EXPECT_EQ(device, 0xE3);
  EXPECT_FALSE(sim::ParseBytePair("EC", manufacturer, device));
}

}  // namespace
