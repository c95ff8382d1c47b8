// The plain-words line: the cause and remedy of a result, with what the run
// knew (device, folder, block, NAND file), as both front ends show it.
#include "report/plain_words.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/flash_map.h"
#include "platform/serial.h"
#include "support/test_bytes.h"
#include "support/work_dir.h"

namespace {

// A run record with only the device and folder set. Each test adds the operation, range and events
// it needs.
RunRecord RunOn(const std::string& device, const std::string& folder) {
  RunRecord run;
  run.device = device;
  run.folder = folder;
  return run;
}

// An open-error code and the whole line expected for it.
struct DeviceCase {
  int32_t code;
  const char* expected;
};

TEST(PlainWords, OpenErrorsNameTheDeviceActuallyOpenedAndTheRemedy) {
  const DeviceCase cases[] = {
      {kComErrNoDevice,
       "There is no device /dev/ttyUSB3: check that the cable or adapter is plugged in, and list the serial "
       "ports with `dumper-cli ports`."},
      {kComErrDenied, "This user may not open /dev/ttyUSB3: check who may (its owner, group and permissions)."},
      {kComErrBusy,
       "/dev/ttyUSB3 is in use by another program (a terminal program, ModemManager, another dumper): close "
       "it and try again."},
      {kComErrBadSettings,
       "/dev/ttyUSB3 does not take the line settings: it is not a serial port, or its driver refuses them."},
      {-42, "/dev/ttyUSB3 could not be opened (error -42)."},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.code);
    // The kind is RESULT_LIB_PC_ERROR in every case; only the code picks the words, and each line
    // names the record's device. An unlisted code such as -42 shows its number.
    EXPECT_EQ(PlainWords({RESULT_LIB_PC_ERROR, c.code}, RunOn("/dev/ttyUSB3", "/w")), c.expected);
  }
}

// The group is advised only where joining it would let this user in.
TEST(PlainWords, ADeniedDeviceGetsTheGroupAdviceOnlyWhenTheGroupWouldHelp) {
  // A device that was examined, exists and refuses this user; only owner, group and mode change
  // between calls.
  const auto examined = [](const char* owner, const char* group, unsigned mode) {
    return DeviceAccess{.examined = true, .exists = true, .allowed = false, .owner = owner, .group = group,
                        .mode = mode};
  };
  // Mode 0660 gives the dialout group read and write, so joining it would let the user in and the
  // words give the usermod command.
  EXPECT_EQ(DeniedWords("/dev/ttyUSB0", examined("root", "dialout", 0660)),
            "This user may not open /dev/ttyUSB0: add it to the dialout group (sudo usermod -aG dialout $USER), "
            "then log out and in again.");
  EXPECT_EQ(DeniedNote(examined("root", "dialout", 0660)), "this user may not open it: join the dialout group");
  // With mode 0600 the group has no access, so the words list owner, group and mode and say that
  // joining a group would not help.
  EXPECT_EQ(DeniedWords("/dev/ttyS0", examined("root", "root", 0600)),
            "This user may not open /dev/ttyS0 (owner root, group root, mode 0600): joining a group would not "
            "help; have its permissions changed, or use another port.");
  EXPECT_EQ(DeniedNote(examined("root", "root", 0600)), "this user may not open it");
  // Mode 0600 with group dialout must not get the dialout advice either, because the group bits
  // are zero.
  EXPECT_EQ(DeniedWords("/dev/ttyS1", examined("root", "dialout", 0600)).find("dialout group ("),
            std::string::npos);
  // A default DeviceAccess gives only the general advice, with no owner, group or mode.
  EXPECT_EQ(DeniedWords("COM3", DeviceAccess{}),
            "This user may not open COM3: check who may (its owner, group and permissions).");
}

TEST(PlainWords, TheBootstrapFileIsNamedWithItsFolderAndWhatIsWrongWithIt) {
  // The relative names created below land in dir.path(), which is also the run's folder.
  ScopedWorkDir dir;
  const RunRecord run = RunOn("/dev/ttyS0", dir.path());
  // LIB_PC code 3 is the missing bootstrap. The words look for dwl87.spm in the run's folder and
  // say what they found there.
  const DownloadResult notFound{RESULT_LIB_PC_ERROR, 3};
  EXPECT_EQ(PlainWords(notFound, run), "There is no dwl87.spm in " + dir.path() +
                                             ": copy the bootstrap file there, or start the tool in the "
                                             "folder that holds it.");
  // The path as the system writes it (a backslash before the name on Windows).
  const std::string spm = (std::filesystem::path(dir.path()) / "dwl87.spm").string();
  // A folder of that name turns the same code into the folder words, with the full path.
  std::filesystem::create_directory("dwl87.spm");
  EXPECT_EQ(PlainWords(notFound, run), spm + " is a folder, not the bootstrap file.");
  std::filesystem::remove("dwl87.spm");
  // The file's size, 70000, is read from disk and set against the 65535 limit when code 4 is told.
  WriteFileBytes("dwl87.spm", BytePattern(70000, 1));
  EXPECT_EQ(PlainWords({RESULT_LIB_PC_ERROR, 4}, run),
            spm + " holds 70000 bytes, more than the 65535 a bootstrap may have: it is not "
                  "the bootstrap file.");
}

TEST(PlainWords, TheCurrentDirectoryStandsForAnEmptyFolder) {
  ScopedWorkDir dir;
  // An empty folder stands for the current directory, which ScopedWorkDir has made dir.path(), so
  // that path appears in the words.
  EXPECT_NE(PlainWords({RESULT_LIB_PC_ERROR, 3}, RunOn("/dev/ttyS0", "")).find(" in " + dir.path() + ":"),
            std::string::npos);
}

// A NOR dump of sectors `start`..2 into dump.txt.
RunRecord NorDumpFrom(int32_t start) {
  RunRecord run = RunOn("/dev/ttyS0", "/w");
  run.what = OperationKind::NorDump;
  run.outputFile = "dump.txt";
  run.hasRange = true;
  run.startSector = start;
  // Sectors start to 2, so NorDumpFrom(1) covers sectors 1 and 2.
  run.endSector = 2;
  return run;
}

// Three blocks of sector 1 reached dump.txt before the fourth failed.
RunRecord DumpAtSectorOne() {
  RunRecord run = NorDumpFrom(1);
  for (uint32_t i = 0; i < 3; ++i) {
    // Block i starts i × kBlockBytes past sector 1's offset, and the third value counts the bytes
    // done so far. After three blocks that count is 24576, so a block is 8192 bytes.
    run.note(BlockRead{SectorOffset(1) + i * kBlockBytes, kBlockBytes, (i + 1) * kBlockBytes, kLargeSectorBytes},
             0);
  }
  return run;
}

// A fresh dump into the same file would be refused while the record of
// this one waits: the words send the operator on from the failed block.
TEST(PlainWords, AFailedBlockIsNamedByItsOffsetAddressAndSectorWithWhatWasKept) {
  // The failing block follows the three that were noted: sector 1 starts at 0x010000, plus 3 ×
  // 0x2000 gives 0x016000. The address adds 0x02000000, which gives 0x02016000.
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 19}, DumpAtSectorOne()),
            "The block at flash offset 0x016000 (address 0x02016000, sector 1) failed its checksum; the 24576 "
            "bytes before it are kept in dump.txt. Check the cable, then continue the dump: it resumes at this "
            "block.");
  // With sector 128 alone and no block noted, the block named is the first of the sector and 0
  // bytes are kept.
  RunRecord first = NorDumpFrom(128);
  first.endSector = 128;
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 17}, first),
            "The block at flash offset 0x7F2000 (address 0x027F2000, sector 128) got no valid answer to its read "
            "command (the line garbled it, another program changed the port's settings, or the handset refused "
            "it); the 0 bytes before it are kept in dump.txt. Check the cable, then continue the dump: it "
            "resumes at this block.");
}

// A line that is gone is no handset that refuses.
TEST(PlainWords, ALineThatDroppedIsToldAsSuch) {
  RunRecord dump = DumpAtSectorOne();
  dump.lineLost = true;
  // Once the record says the line was lost, codes 17, 18 and 19 all give the dropped-line words in
  // place of their own causes.
  for (const int32_t code : {17, 18, 19}) {
    EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, code}, dump),
              "The block at flash offset 0x016000 (address 0x02016000, sector 1) was not read: the line to the "
              "handset dropped; the 24576 bytes before it are kept in dump.txt. Check the cable, then continue "
              "the dump: it resumes at this block.")
        << code;
  }
  RunRecord nand = RunOn("/dev/ttyUSB0", "/w");
  nand.what = OperationKind::NandPathFile;
  nand.lineLost = true;
  nand.note(NandFile{.name = "sms.dat"}, 0);
  // In a NAND run the dropped line is told by the device that went away, not by the file.
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 23}, nand),
            "The line to the handset dropped: /dev/ttyUSB0 went away (a cable or adapter pulled out, or the "
            "handset lost power).");
}

// The switch-off is the last step: when only it failed, the work is whole.
TEST(PlainWords, AFailedSwitchOffSaysTheWorkIsWhole) {
  // For the switch-off code the count is what the noted blocks reached, 24576, and the dump is
  // called complete.
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 20}, DumpAtSectorOne()),
            "All 24576 bytes of the range reached dump.txt: the dump is complete and kept; only the switch-off "
            "was not acknowledged, so switch the handset off by hand.");
  RunRecord nand = RunOn("/dev/ttyS0", "/w");
  nand.what = OperationKind::NandPathFile;
  nand.outputFile = "sms.dat";
  nand.note(NandFile{.name = "/user/sms.dat"}, 0);
  // With no byte count in a NAND run, the words only say that everything sent reached the output
  // file.
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 20}, nand),
            "Everything the handset sent reached sms.dat whole; only the switch-off was not acknowledged, so "
            "switch the handset off by hand.");
}

TEST(PlainWords, ANandFailureNamesTheFileAndItsPlace) {
  RunRecord table = RunOn("/dev/ttyS0", "/w");
  table.what = OperationKind::NandFile;
  // The table index set on the run is shown beside the file name.
  table.nandIndex = 7;
  table.note(NandFile{.name = "User_Melody08.txt"}, 0);
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 33}, table),
            "The handset holds no file User_Melody08.txt (table index 7): check the name or path.");

  RunRecord all = RunOn("/dev/ttyS0", "/w");
  all.what = OperationKind::NandAllFiles;
  // Each listed file carries its zero-based position and the total. The failure is told for the
  // last one noted: position 1 is shown as "file 2 of 3".
  all.note(NandFile{.name = "/user/a.dat", .position = 0, .count = 3, .listed = true}, 0);
  all.note(NandFile{.name = "/user/b.dat", .position = 1, .count = 3, .listed = true}, 0);
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 30}, all),
            "The handset's answer for /user/b.dat (file 2 of 3) made no sense: bytes were lost on the line. "
            "Check the cable and try again, at a lower speed if it recurs.");
}

TEST(PlainWords, TheFirstSectorThatFailedToEraseIsNamed) {
  RunRecord run = RunOn("/dev/ttyS0", "/w");
  run.what = OperationKind::NorErase;
  run.note(SectorErase{.sector = 3, .offset = SectorOffset(3), .state = SectorState::Failed}, 0);
  run.note(SectorErase{.sector = 4, .offset = SectorOffset(4), .state = SectorState::Failed}, 0);
  // Sectors 3 and 4 both failed, but only the first, sector 3, is named.
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 15}, run),
            "Sector 3 (flash offset 0x030000, address 0x02030000) did not erase.");
}

// Which command codes the plain words tell apart, by the run they ended:
// the read's codes in a NOR dump, the NAND file codes in a NAND dump, the
// sector erase's codes in an erase; any other code of those runs gets the
// run's general words or none.
struct CodeWordsCase {
  int32_t code;
  // The line only needs to contain this text, which keeps the table short.
  const char* words;  // a part of the line, or empty for no line
};

// Checks the line for a command-error code of the given run. It must contain the expected text, or
// be empty when that text is empty; SCOPED_TRACE adds the code to any failure.
void ExpectWords(const RunRecord& run, const CodeWordsCase& c) {
  SCOPED_TRACE(c.code);
  const std::string line = PlainWords({RESULT_COMMAND_ERROR, c.code}, run);
  if (c.words[0] == '\0') {
    EXPECT_EQ(line, "");
  } else {
    EXPECT_NE(line.find(c.words), std::string::npos) << line;
  }
}

TEST(PlainWords, KnowTheCommandCodesOfTheRunTheyEnded) {
  // The link set-up and the switch-off are no block of the dump.
  const CodeWordsCase dump[] = {
      {17, "got no valid answer to its read command"},
      {18, "got no valid answer to its read command"},
      {19, "failed its checksum"},
      {2, "The link set-up failed after the boot: the handset did not accept a set-up command"},
      {7, "The link set-up failed after the boot: the handset did not accept the speed change; nothing was read"},
      {8, "did not accept the speed change"},
      {9, "the handset did not answer at the new speed; nothing was read. Check the cable; at a speed index above 2"},
      {10, "the PMU set-up was not completed"},
      {21, "the GPIO set-up was not completed"},
      {20, "the dump is complete and kept"},
  };
  // Each case gets a fresh DumpAtSectorOne record.
  for (const CodeWordsCase& c : dump) ExpectWords(DumpAtSectorOne(), c);

  RunRecord nand = RunOn("/dev/ttyS0", "/w");
  nand.what = OperationKind::NandPathFile;
  nand.note(NandFile{.name = "sms.dat"}, 0);
  // Code 19, a read checksum, is no NAND file code, so a NAND run gives no line for it. The
  // switch-off and link set-up codes keep their own words.
  const CodeWordsCase files[] = {
      {33, "holds no file sms.dat"},
      {30, "made no sense"},
      {31, "refused the path or size of sms.dat"},
      {32, "refused the path or size of sms.dat"},
      {35, "refused to open sms.dat"},
      {23, "was at the NAND file sms.dat"},
      {24, "was at the NAND file sms.dat"},
      {25, "was at the NAND file sms.dat"},
      {26, "was at the NAND file sms.dat"},
      {27, "was at the NAND file sms.dat"},
      {28, "was at the NAND file sms.dat"},
      {29, "was at the NAND file sms.dat"},
      {34, "was at the NAND file sms.dat"},
      {19, ""},
      {20, "only the switch-off was not acknowledged"},
      {2, "The link set-up failed after the boot"},
  };
  for (const CodeWordsCase& c : files) ExpectWords(nand, c);

  RunRecord erase = RunOn("/dev/ttyS0", "/w");
  erase.what = OperationKind::NorErase;
  erase.note(SectorErase{.sector = 3, .offset = SectorOffset(3), .state = SectorState::Failed}, 0);
  const char* const sector = "Sector 3 (flash offset 0x030000, address 0x02030000) did not erase.";
  // Codes 11 to 16 name the failed sector. Codes 17 and 22 give no line in an erase, while the PMU
  // and switch-off codes have their own words.
  const CodeWordsCase erases[] = {
      {11, sector}, {12, sector}, {13, sector}, {14, sector}, {15, sector}, {16, sector},
      {17, ""},     {22, ""},     {10, "the PMU set-up was not completed; nothing was done"},
      {20, "The operation's work was done; only the switch-off was not acknowledged"},
  };
  for (const CodeWordsCase& c : erases) ExpectWords(erase, c);
}

TEST(PlainWords, ADescriptionFileTellsWhyItWasNotTaken) {
  ScopedWorkDir dir;
  const std::string path = (std::filesystem::path(dir.path()) / "flash.txt").string();
  EXPECT_EQ(FlashFilePlainWords(2, path), "There is no flash.txt at " + path +
                                              ": put the description file there, or start the tool in the "
                                              "folder that holds it.");
  // Text with bare LF line ends makes code 3 blame the line ends.
  WriteFileText("flash.txt", "NEW_FLASH\nMANUFACTURER_NAME = X\n");
  EXPECT_EQ(FlashFilePlainWords(3, path),
            path + " has LF line ends; the description files need CR LF (convert it with unix2dos).");
  // PlainWords gives the same line for a flash-file result, with the path built from the run's
  // folder.
  EXPECT_EQ(PlainWords({RESULT_FLASH_FILE_ERROR, 3}, RunOn("/dev/ttyS0", dir.path())),
            path + " has LF line ends; the description files need CR LF (convert it with unix2dos).");
  WriteFileText("flash.txt", "NEW_FLASH\r\nMANUFACTURER_NAME = X\r\n");
  // With CR LF line ends nothing is found wrong with the file, so code 4 gives an empty line.
  EXPECT_EQ(FlashFilePlainWords(4, path), "");
  std::filesystem::create_directory("tfs.cfg");
  // The TFS family tells a folder named tfs.cfg as a folder.
  EXPECT_EQ(TfsFilePlainWords(2, dir.path() + "/tfs.cfg"),
            dir.path() + "/tfs.cfg is a folder, not a description file.");
}

TEST(PlainWords, ADescriptionFileOverTwoGibibytesIsToldBySize) {
  ScopedWorkDir dir;
  // A sparse file: its size is what matters, not its blocks.
  WriteFileText("flash.txt", "");
  // resize_file makes the file 1 << 31 = 2147483648 bytes long without writing them, and that size
  // alone brings the size words.
  std::filesystem::resize_file("flash.txt", uintmax_t{1} << 31);
  EXPECT_EQ(FlashFilePlainWords(2, dir.path() + "/flash.txt"),
            dir.path() + "/flash.txt holds 2147483648 bytes, more than the 2 GiB a description file may hold.");
}

TEST(PlainWords, SuccessAndStopsOfADumpNeedNoSecondLine) {
  // A finished or stopped dump has its first line only; the second is empty.
  EXPECT_EQ(PlainWords({RESULT_OK, 0}, DumpAtSectorOne()), "");
  EXPECT_EQ(PlainWords({RESULT_STOPPED, 0}, DumpAtSectorOne()), "");
}

// A stop during an erase says where it stopped and what is erased: the
// sector in hand may be partly erased, those before it are.
TEST(PlainWords, AStopDuringAnEraseSaysWhatIsErased) {
  struct Case {
    const char* what;
    std::vector<SectorErase> events;
    const char* words;
  };
  // The range is sectors 5 to 9, and the events noted pick the case. Only the sector in hand gets
  // an offset, because only it is printed with its offset and address.
  const Case cases[] = {
      {"before the first sector", {}, "The erase was stopped before its first sector: nothing was erased."},
      {"during the first sector",
       {{.sector = 5, .offset = SectorOffset(5), .state = SectorState::Erasing}},
       "The erase was stopped at sector 5 (flash offset 0x050000, address 0x02050000), which may be partly "
       "erased; no sector was erased before it."},
      {"during the third sector",
       {{.sector = 5, .state = SectorState::Erasing},
        {.sector = 5, .state = SectorState::Erased},
        {.sector = 6, .state = SectorState::Erasing},
        {.sector = 6, .state = SectorState::Erased},
        {.sector = 7, .offset = SectorOffset(7), .state = SectorState::Erasing}},
       "The erase was stopped at sector 7 (flash offset 0x070000, address 0x02070000), which may be partly "
       "erased; sectors 5 to 6 before it are erased."},
      {"between two sectors",
       {{.sector = 5, .state = SectorState::Erasing},
        {.sector = 5, .state = SectorState::Erased},
        {.sector = 6, .state = SectorState::Erasing},
        {.sector = 6, .state = SectorState::Failed}},
       "The erase was stopped after sector 6: sectors 5 to 6 are erased (but for sector 6, which did not "
       "erase); the sectors after it are as they were."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunRecord run = RunOn("/dev/ttyS0", "/w");
    run.what = OperationKind::NorErase;
    run.hasRange = true;
    run.startSector = 5;
    run.endSector = 9;
    for (const SectorErase& event : c.events) run.note(event, 0);
    EXPECT_EQ(PlainWords({RESULT_STOPPED, 0}, run), c.words);
  }
}

// What refuses a run before the boot, told with the file it is about.
TEST(PlainWords, ARunRefusedBeforeTheBootNamesItsFile) {
  ScopedWorkDir dir;
  // A folder named dump.txt stands where the output file should be. The run's folder is set to dir
  // so that the full path is built from it.
  ASSERT_TRUE(std::filesystem::create_directory("dump.txt"));
  RunRecord run = NorDumpFrom(0);
  run.folder = dir.path();
  const std::string path = (std::filesystem::path(dir.path()) / "dump.txt").string();
  const struct {
    DownloadResult result;
    std::string words;
  } cases[] = {
      {{RESULT_OUTPUT_REFUSED, OUTPUT_HELD},
       path + " is being written by another dumper (another dumper-cli or the window): nothing of this run went "
              "into it. Wait until that run has ended, or write to another file or folder."},
      {{RESULT_OUTPUT_REFUSED, OUTPUT_NOT_A_FILE},
       path + " is a directory: the tool appends only to regular files, and makes no record beside anything "
              "else. Name a file instead."},
      {{RESULT_OUTPUT_REFUSED, OUTPUT_UNWRITABLE},
       path + " cannot be opened for writing: check that its folder exists and that this user may write there."},
      {{RESULT_DUMP_PENDING, 0},
       "The resume record dump.txt.resume says that an interrupted dump's blocks are at the end of dump.txt: "
       "continue that dump, or start it over (which removes those blocks first). To append a fresh dump after "
       "everything dump.txt holds instead, remove dump.txt.resume."},
      {{RESULT_RECORD_UNTRUE, RECORD_NOT_KEPT},
       "dump.txt.resume or dump.txt changed after the resume was readied, so nothing was changed: look at both "
       "before trying again."},
      {{RESULT_NOTHING_LISTED, 0},
       (std::filesystem::path(dir.path()) / "tfs.cfg").string() +
           " lists no file (no FILE_NAME line): write the handset files to dump into it."},
  };
  for (const auto& c : cases) {
    // kind × 100 + code marks each case in the trace.
    SCOPED_TRACE(c.result.kind * 100 + c.result.code);
    EXPECT_EQ(PlainWords(c.result, run), c.words);
  }
}

}  // namespace
