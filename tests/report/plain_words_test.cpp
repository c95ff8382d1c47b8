// The plain-words line: the cause and remedy of a result, with what the run
// knew (device, folder, block, NAND file), as both front ends show it.
#include "report/plain_words.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/flash_map.h"
#include "platform/serial.h"
#include "support/test_bytes.h"
#include "support/work_dir.h"

namespace {

RunRecord RunOn(const std::string& device, const std::string& folder) {
  RunRecord run;
  run.device = device;
  run.folder = folder;
  return run;
}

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
    EXPECT_EQ(PlainWords({RESULT_LIB_PC_ERROR, c.code}, RunOn("/dev/ttyUSB3", "/w")), c.expected);
  }
}

// The group is advised only where joining it would let this user in.
TEST(PlainWords, ADeniedDeviceGetsTheGroupAdviceOnlyWhenTheGroupWouldHelp) {
  const auto examined = [](const char* owner, const char* group, unsigned mode) {
    return DeviceAccess{.examined = true, .exists = true, .allowed = false, .owner = owner, .group = group,
                        .mode = mode};
  };
  EXPECT_EQ(DeniedWords("/dev/ttyUSB0", examined("root", "dialout", 0660)),
            "This user may not open /dev/ttyUSB0: add it to the dialout group (sudo usermod -aG dialout $USER), "
            "then log out and in again.");
  EXPECT_EQ(DeniedNote(examined("root", "dialout", 0660)), "this user may not open it: join the dialout group");
  EXPECT_EQ(DeniedWords("/dev/ttyS0", examined("root", "root", 0600)),
            "This user may not open /dev/ttyS0 (owner root, group root, mode 0600): joining a group would not "
            "help; have its permissions changed, or use another port.");
  EXPECT_EQ(DeniedNote(examined("root", "root", 0600)), "this user may not open it");
  EXPECT_EQ(DeniedWords("/dev/ttyS1", examined("root", "dialout", 0600)).find("dialout group ("),
            std::string::npos);
  EXPECT_EQ(DeniedWords("COM3", DeviceAccess{}),
            "This user may not open COM3: check who may (its owner, group and permissions).");
}

TEST(PlainWords, TheBootstrapFileIsNamedWithItsFolderAndWhatIsWrongWithIt) {
  ScopedWorkDir dir;
  const RunRecord run = RunOn("/dev/ttyS0", dir.path());
  const DownloadResult notFound{RESULT_LIB_PC_ERROR, 3};
  EXPECT_EQ(PlainWords(notFound, run), "There is no dwl87.spm in " + dir.path() +
                                             ": copy the bootstrap file there, or start the tool in the "
                                             "folder that holds it.");
  // The path as the system writes it (a backslash before the name on Windows).
  const std::string spm = (std::filesystem::path(dir.path()) / "dwl87.spm").string();
  std::filesystem::create_directory("dwl87.spm");
  EXPECT_EQ(PlainWords(notFound, run), spm + " is a folder, not the bootstrap file.");
  std::filesystem::remove("dwl87.spm");
  WriteFileBytes("dwl87.spm", BytePattern(70000, 1));
  EXPECT_EQ(PlainWords({RESULT_LIB_PC_ERROR, 4}, run),
            spm + " holds 70000 bytes, more than the 65535 a bootstrap may have: it is not "
                  "the bootstrap file.");
}

TEST(PlainWords, TheCurrentDirectoryStandsForAnEmptyFolder) {
  ScopedWorkDir dir;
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
  run.endSector = 2;
  return run;
}

// Three blocks of sector 1 reached dump.txt before the fourth failed.
RunRecord DumpAtSectorOne() {
  RunRecord run = NorDumpFrom(1);
  for (uint32_t i = 0; i < 3; ++i) {
    run.note(BlockRead{SectorOffset(1) + i * kBlockBytes, kBlockBytes, (i + 1) * kBlockBytes, kLargeSectorBytes},
             0);
  }
  return run;
}

TEST(PlainWords, AFailedBlockIsNamedByItsOffsetAddressAndSectorWithWhatWasKept) {
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 19}, DumpAtSectorOne()),
            "The block at flash offset 0x016000 (address 0x02016000, sector 1) failed its checksum; the 24576 "
            "bytes before it are kept in dump.txt. Check the cable and dump again from sector 1.");
  RunRecord first = NorDumpFrom(128);
  first.endSector = 128;
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 17}, first),
            "The block at flash offset 0x7F2000 (address 0x027F2000, sector 128) was refused by the handset; "
            "the 0 bytes before it are kept in dump.txt. Check the cable and dump again from sector 128.");
}

TEST(PlainWords, ANandFailureNamesTheFileAndItsPlace) {
  RunRecord table = RunOn("/dev/ttyS0", "/w");
  table.what = OperationKind::NandFile;
  table.nandIndex = 7;
  table.note(NandFile{.name = "User_Melody08.txt"}, 0);
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 33}, table),
            "The handset holds no file User_Melody08.txt (table index 7): check the name or path.");

  RunRecord all = RunOn("/dev/ttyS0", "/w");
  all.what = OperationKind::NandAllFiles;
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
  EXPECT_EQ(PlainWords({RESULT_COMMAND_ERROR, 15}, run),
            "Sector 3 (flash offset 0x030000, address 0x02030000) did not erase.");
}

// Which command codes the plain words tell apart, by the run they ended:
// the read's codes in a NOR dump, the NAND file codes in a NAND dump, the
// sector erase's codes in an erase; any other code of those runs gets the
// run's general words or none.
struct CodeWordsCase {
  int32_t code;
  const char* words;  // a part of the line, or empty for no line
};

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
  const CodeWordsCase dump[] = {
      {17, "was refused by the handset"}, {18, "was refused by the handset"},
      {19, "failed its checksum"},        {2, "did not come"},
      {9, "did not come"},
  };
  for (const CodeWordsCase& c : dump) ExpectWords(DumpAtSectorOne(), c);

  RunRecord nand = RunOn("/dev/ttyS0", "/w");
  nand.what = OperationKind::NandPathFile;
  nand.note(NandFile{.name = "sms.dat"}, 0);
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
      {20, ""},
      {2, ""},
  };
  for (const CodeWordsCase& c : files) ExpectWords(nand, c);

  RunRecord erase = RunOn("/dev/ttyS0", "/w");
  erase.what = OperationKind::NorErase;
  erase.note(SectorErase{.sector = 3, .offset = SectorOffset(3), .state = SectorState::Failed}, 0);
  const char* const sector = "Sector 3 (flash offset 0x030000, address 0x02030000) did not erase.";
  const CodeWordsCase erases[] = {
      {11, sector}, {12, sector}, {13, sector}, {14, sector}, {15, sector}, {16, sector},
      {10, ""},     {17, ""},     {20, ""},     {22, ""},
  };
  for (const CodeWordsCase& c : erases) ExpectWords(erase, c);
}

TEST(PlainWords, ADescriptionFileTellsWhyItWasNotTaken) {
  ScopedWorkDir dir;
  const std::string path = (std::filesystem::path(dir.path()) / "flash.txt").string();
  EXPECT_EQ(FlashFilePlainWords(2, path), "There is no flash.txt at " + path +
                                              ": put the description file there, or start the tool in the "
                                              "folder that holds it.");
  WriteFileText("flash.txt", "NEW_FLASH\nMANUFACTURER_NAME = X\n");
  EXPECT_EQ(FlashFilePlainWords(3, path),
            path + " has LF line ends; the description files need CR LF (convert it with unix2dos).");
  EXPECT_EQ(PlainWords({RESULT_FLASH_FILE_ERROR, 3}, RunOn("/dev/ttyS0", dir.path())),
            path + " has LF line ends; the description files need CR LF (convert it with unix2dos).");
  WriteFileText("flash.txt", "NEW_FLASH\r\nMANUFACTURER_NAME = X\r\n");
  EXPECT_EQ(FlashFilePlainWords(4, path), "");
  std::filesystem::create_directory("tfs.cfg");
  EXPECT_EQ(TfsFilePlainWords(2, dir.path() + "/tfs.cfg"),
            dir.path() + "/tfs.cfg is a folder, not a description file.");
}

TEST(PlainWords, ADescriptionFileOverTwoGibibytesIsToldBySize) {
  ScopedWorkDir dir;
  // A sparse file: its size is what matters, not its blocks.
  WriteFileText("flash.txt", "");
  std::filesystem::resize_file("flash.txt", uintmax_t{1} << 31);
  EXPECT_EQ(FlashFilePlainWords(2, dir.path() + "/flash.txt"),
            dir.path() + "/flash.txt holds 2147483648 bytes, more than the 2 GiB a description file may hold.");
}

TEST(PlainWords, SuccessAndStopsNeedNoSecondLine) {
  EXPECT_EQ(PlainWords({RESULT_OK, 0}, DumpAtSectorOne()), "");
  EXPECT_EQ(PlainWords({RESULT_STOPPED, 0}, DumpAtSectorOne()), "");
}

}  // namespace
