// The NAND sequences: the format and its outcome, and the three file dumps
// inside their set-up and switch-off.
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "desc/tfs_description.h"
#include "ops/run_operation.h"
#include "ops/sequences.h"
#include "ops/settings_check.h"
#include "tests/ops/sequence_fixture.h"

namespace {

// Command bytes as the BootstrapModel dispatches them: 0xE0 speed change, 0xEB GPIO, 0xE8
// switch-off, 0xEC NAND format; the tests count how often each was sent.
constexpr uint8_t kSpeed = 0xE0;
constexpr uint8_t kGpio = 0xEB;
constexpr uint8_t kSwitchOff = 0xE8;
constexpr uint8_t kNandErase = 0xEC;

// ---- Format ---------------------------------------------------------------

// The handset formats the volume but never says it is done.
void NoCompletion(sim::Faults& f) {
  // Reply index 1 of the NAND erase step is the completion byte (index 0 is the acceptance, as the
  // Refused case shows); leftOut drops it instead of sending a wrong value, so the PC waits for a
  // byte that never comes.
  sim::AckFault missing{sim::Step::NandErase, 1};
  missing.leftOut = true;
  f.badAcks.push_back(missing);
}

// flag is what NANDflash_erase returns, outcome the DownloadResult it writes, popups the texts
// shown in order, and the two bools whether the format and switch-off commands each went out
// exactly once.
struct FormatCase {
  const char* name;
  std::function<void(sim::Faults&, DownloadContext&)> fault;
  int32_t flag;
  DownloadResult outcome;
  std::vector<std::string> popups;
  bool formatSent;
  bool switchOffSent;
};

class NandFormatTest : public SequenceTest, public ::testing::WithParamInterface<FormatCase> {};

// outcome starts at {-1, -1}, so a case that expects {0, 0} fails if the sequence never writes it.
TEST_P(NandFormatTest, FlagOutcomeAndPopups) {
  const FormatCase& c = GetParam();
  c.fault(faults(), context);
  DownloadResult outcome{-1, -1};
  EXPECT_EQ(NANDflash_erase(context, &outcome), c.flag);
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(PopupTexts(), c.popups);
  EXPECT_EQ(Count(kNandErase), c.formatSent ? 1 : 0);
  EXPECT_EQ(Count(kSwitchOff), c.switchOffSent ? 1 : 0);
}

// A refused or unfinished format still returns flag 1 and still sends the switch-off; only set-up
// failures return 0 and send neither command. Refusal gives code 22 with "Format error1", a
// missing or wrong completion gives code 22 with "Format error2", and code 2 or 21 comes from the
// set-up step that failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, NandFormatTest,
    ::testing::Values(
        FormatCase{"Done", [](sim::Faults&, DownloadContext&) {}, 1, {0, 0}, {}, true, true},
        FormatCase{"Refused",
                   [](sim::Faults& f, DownloadContext&) { f.badAcks.push_back({sim::Step::NandErase, 0}); },
                   1, {RESULT_COMMAND_ERROR, 22}, {"Format error1"}, true, true},
        FormatCase{"NoCompletionByte", [](sim::Faults& f, DownloadContext&) { NoCompletion(f); }, 1,
                   {RESULT_COMMAND_ERROR, 22}, {"Format error2"}, true, true},
        FormatCase{"WrongCompletionByte",
                   [](sim::Faults& f, DownloadContext&) { f.badAcks.push_back({sim::Step::NandErase, 1}); },
                   1, {RESULT_COMMAND_ERROR, 22}, {"Format error2"}, true, true},
        FormatCase{"RefusedAndNeverCompleted",
                   [](sim::Faults& f, DownloadContext&) {
                     // With both faults the popups come in the order the replies are checked:
                     // "Format error1", then "Format error2".
                     f.badAcks.push_back({sim::Step::NandErase, 0});
                     NoCompletion(f);
                   },
                   1, {RESULT_COMMAND_ERROR, 22}, {"Format error1", "Format error2"}, true, true},
        // The switch-off's own failure is not reported: the volume is formatted.
        FormatCase{"SwitchOffRefused",
                   [](sim::Faults& f, DownloadContext&) { f.badAcks.push_back({sim::Step::SwitchOff, 0}); },
                   1, {0, 0}, {}, true, true},
        FormatCase{"GpioNotCompleted",
                   [](sim::Faults& f, DownloadContext& c) {
                     // Each GPIO fault in these tests is paired with speed index 3; the expected
                     // code 21 with no format or switch-off sent shows the set-up stopped at the
                     // GPIO step.
                     c.v_SpeedIndex = 3;
                     f.badAcks.push_back({sim::Step::Gpio, 1});
                   },
                   0, {RESULT_COMMAND_ERROR, 21}, {}, false, false},
        FormatCase{"SpeedChangeRefused",
                   [](sim::Faults& f, DownloadContext&) { f.badAcks.push_back({sim::Step::Speed, 0}); },
                   0, {RESULT_COMMAND_ERROR, 2}, {}, false, false}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// With no outcome pointer the flag is still returned. The refused speed change is tried four times
// before the sequence gives up.
TEST_F(SequenceTest, FormatWithoutOutcomeStillReturnsTheFlag) {
  faults().badAcks.push_back({sim::Step::Speed, 0});
  EXPECT_EQ(NANDflash_erase(context), 0);
  EXPECT_EQ(Count(kSpeed), 4);
}

// Through RunSequence a set-up failure adds the "Format error3" popup, which the direct call in
// the GpioNotCompleted case does not show, and nothing follows the failed GPIO command.
TEST_F(SequenceTest, FormatSetUpFailureRaisesFormatError3AndReportsTheSetUpCode) {
  context.v_SpeedIndex = 3;
  faults().badAcks.push_back({sim::Step::Gpio, 1});
  EXPECT_EQ(RunSequence(OperationKind::NandFormat, context),
            (DownloadResult{RESULT_COMMAND_ERROR, 21}));
  EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"Format error3"}));
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{kGpio}));
}

// ---- File dumps -----------------------------------------------------------

// One member of the family: how to prepare it, run it, and what it writes.
struct Member {
  // run takes the context by value, so each member works on a copy. transferCommand is the byte
  // the model answers for that dump (0xED, 0xEE or 0x1E), and fileBytes is what pcFile must hold
  // afterwards.
  const char* name;
  std::function<void(DownloadContext&)> prepare;
  std::function<DownloadResult(DownloadContext)> run;
  uint8_t transferCommand;
  const char* pcFile;
  std::vector<uint8_t> fileBytes;
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const Member& member, std::ostream* os) { *os << member.name; }

// Two described files of 100 and 50 bytes for the all-files dump.
class DescribedFiles {
 public:
  // The global description is copied first and restored by the destructor, so no test leaks its
  // file list. Files points into files_, which therefore must outlive every dump. The 0xFF fill
  // covers unused name bytes and other fields. The model seeds each file's bytes with its name's
  // length, so "/a" (seed 2) and "/bcd" (seed 4) never produce the same content.
  DescribedFiles() : saved_(vg_TFSDescritpion) {
    std::memset(files_, 0xFF, sizeof files_);
    std::strcpy(files_[0].Name, "/a");
    files_[0].Size = 100;
    std::strcpy(files_[1].Name, "/bcd");
    files_[1].Size = 50;
    vg_TFSDescritpion.NbFiles = 2;
    vg_TFSDescritpion.MaxFiles = 2;
    vg_TFSDescritpion.Files = files_;
  }
  ~DescribedFiles() { vg_TFSDescritpion = saved_; }

 private:
  TFSDescription saved_;
  TFSFileEntry files_[2];
};

// ByPath expects only the last part of the stored path as the PC file name, and AllDescribed
// expects both described files one after the other in a single file.
const Member kMembers[] = {
    {"ByNumber", [](DownloadContext&) {}, &Dump_NAND_Flash_File, 0xED, "User_Melody01.txt", kMelody01},
    {"ByPath", [](DownloadContext& c) { StoreNandPath(c, "/user/sms.dat"); },
     &Dump_NAND_Flash_Flex_File, 0xEE, "sms.dat", kSmsDat},
    {"AllDescribed", [](DownloadContext&) {}, &Dump_NAND_Flash_All_File, 0x1E, "TFS_Files.txt",
     Concat(kDescribedA, kDescribedBcd)},
};

// transferSent, fileWritten and switchOffSent each describe one stage of the sequence: set-up,
// transfer and switch-off.
struct Outcome {
  const char* name;
  std::function<void(sim::Faults&, DownloadContext&)> fault;
  DownloadResult result;
  bool transferSent;
  bool fileWritten;
  bool switchOffSent;
};

void PrintTo(const Outcome& outcome, std::ostream* os) { *os << outcome.name; }

// A status other than 0x21 makes the model send no file data. Status 0x07 maps to code 26 and 0x04
// to 30, and the switch-off is still sent after a refused file. Set-up failures and a stop send
// neither the transfer nor the switch-off.
const Outcome kOutcomes[] = {
    {"Succeeds", [](sim::Faults&, DownloadContext&) {}, {0, 0}, true, true, true},
    {"FileRefused", [](sim::Faults& f, DownloadContext&) { f.nandStatus = 0x07; },
     {RESULT_COMMAND_ERROR, 26}, true, false, true},
    // The transfer's failure is what is reported, not the switch-off's.
    {"FileRefusedAndSwitchOffRefused",
     [](sim::Faults& f, DownloadContext&) {
       // The transfer's code 30 is reported, not the switch-off's 20.
       f.nandStatus = 0x04;
       f.badAcks.push_back({sim::Step::SwitchOff, 0});
     },
     {RESULT_COMMAND_ERROR, 30}, true, false, true},
    {"SwitchOffRefused",
     [](sim::Faults& f, DownloadContext&) { f.badAcks.push_back({sim::Step::SwitchOff, 0}); },
     {RESULT_COMMAND_ERROR, 20}, true, true, true},
    {"GpioNotCompleted",
     [](sim::Faults& f, DownloadContext& c) {
       c.v_SpeedIndex = 3;
       f.badAcks.push_back({sim::Step::Gpio, 1});
     },
     {RESULT_COMMAND_ERROR, 21}, false, false, false},
    {"SpeedChangeRefused",
     [](sim::Faults& f, DownloadContext&) { f.badAcks.push_back({sim::Step::Speed, 0}); },
     {RESULT_COMMAND_ERROR, 2}, false, false, false},
    {"StopBeforeTheTransfer", [](sim::Faults&, DownloadContext&) { RequestStop(); },
     {RESULT_STOPPED, 0}, false, false, false},
};

// Every combination holds the described files, not only AllDescribed, because the member is chosen
// only when the test runs.
class NandDumpTest : public SequenceTest,
                     public ::testing::WithParamInterface<std::tuple<Member, Outcome>> {
 protected:
  DescribedFiles described;
};

TEST_P(NandDumpTest, RunsSetUpTransferAndSwitchOff) {
  const auto& [member, outcome] = GetParam();
  member.prepare(context);
  outcome.fault(faults(), context);
  EXPECT_EQ(member.run(context), outcome.result);
  EXPECT_EQ(Count(member.transferCommand), outcome.transferSent ? 1 : 0);
  if (outcome.fileWritten) {
    EXPECT_EQ(ReadFileBytes(member.pcFile), member.fileBytes);
  } else {
    EXPECT_FALSE(FileExists(member.pcFile));
  }
  EXPECT_EQ(Count(kSwitchOff), outcome.switchOffSent ? 1 : 0);
  if (outcome.switchOffSent) {
    // The switch-off must be the last command, so nothing may follow it.
    EXPECT_EQ(Commands().back(), kSwitchOff);
  }
}

// Combine gives 3 members × 7 outcomes = 21 tests, each named member_outcome, such as
// "ByPath_SwitchOffRefused".
INSTANTIATE_TEST_SUITE_P(
    Family, NandDumpTest, ::testing::Combine(::testing::ValuesIn(kMembers), ::testing::ValuesIn(kOutcomes)),
    [](const ::testing::TestParamInfo<std::tuple<Member, Outcome>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The model calls onNandFile before it sends file 0's bytes, so the first file still arrives
// whole. The stop is honoured before the second file is requested, which leaves only "all /a"
// requested and no switch-off sent.
TEST_F(SequenceTest, StopBetweenDescribedFilesKeepsTheFilesWrittenAndSendsNothingMore) {
  DescribedFiles described;
  onNandFile = [](int number) {
    if (number == 0) RequestStop();
  };
  EXPECT_EQ(Dump_NAND_Flash_All_File(context), (DownloadResult{RESULT_STOPPED, 0}));
  EXPECT_EQ(ReadFileBytes("TFS_Files.txt"), kDescribedA);
  EXPECT_EQ(NandRequests(handset), (std::vector<std::string>{"all /a"}));
  EXPECT_EQ(Count(kSwitchOff), 0);
}

class NandPcFileTest : public SequenceTest, public ::testing::WithParamInterface<Member> {
 protected:
  DescribedFiles described;
};

// A PC file that cannot be written is reported as such, after the switch-off.
TEST_P(NandPcFileTest, UnwritablePcFileIsAPcError) {
  const Member& member = GetParam();
  ASSERT_TRUE(std::filesystem::create_directory(member.pcFile));
  member.prepare(context);
  EXPECT_EQ(member.run(context), (DownloadResult{RESULT_LIB_PC_ERROR, LIB_PC_WRITE_FAILED}));
  // The model may take it for more of the request; the PC sent it all the same.
  EXPECT_EQ(port.written().back(), kSwitchOff);
}

// Each test is named after its member alone.
INSTANTIATE_TEST_SUITE_P(Family, NandPcFileTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
