// check-flash and check-tfs, run as the technician runs them: the real
// dumper-cli binary in a fresh directory holding the fixture files.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/event_stream.h"
#include "support/work_dir.h"

namespace {

// What one run of the binary left behind: its exit status, all of stdout, and all it wrote to
// stderr.
struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs the built dumper-cli in the current directory through the shell. The arguments are pasted
// in unquoted, so each case must give plain words without shell characters.
RunResult RunCli(const std::string& arguments) {
  // The binary's path is single-quoted so a build folder with spaces still works. stderr goes to a
  // file in the work directory because popen returns only stdout.
  const std::string command =
      std::string("'") + DUMPER_BINARY_DIR + "/cli/dumper-cli' " + arguments + " 2>cli-stderr.txt";
  RunResult result{-1, "", ""};
  std::FILE* pipe = ::popen(command.c_str(), "r");
  // If the shell cannot be started, the result keeps exit code -1 and empty texts.
  if (pipe == nullptr) return result;
  char chunk[4096];
  // Reads until fread returns 0, so stdout is kept whole even when it is longer than one 4096-byte
  // chunk.
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) result.out.append(chunk, n);
  const int status = ::pclose(pipe);
  // A run ended by a signal counts as -1, which no case expects.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::vector<uint8_t> err = ReadFileBytes("cli-stderr.txt");
  result.err.assign(err.begin(), err.end());
  return result;
}

// Ends every line with CR LF, the line ends the description files need.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// One chip whose sector lines give 1 + 2 + 1 + 15 = 19 sectors and 16384 + 16384 + 32768 + 983040
// = 1048576 bytes. The declared count comes from the caller, so 101 can test the sector limit. The
// decimal ids 32 and 91 print as 0x20 and 0x5B.
std::string FlashText(const std::string& sectors) {
  return Crlf({"NEW_FLASH", "MANUFACTURER_NAME : ST", "DEVICE_NAME : M29W800DB", "PHILIPS_PRODUCT : PCF5087",
               "MANUFACTURER_ID : 32", "DEVICE_ID : 91", "NB_BANKS : 1", "NB_SECTORS : " + sectors,
               "START_SECTOR_DESCRITPION", "0*16384*0", "1-2*8192*0", "3*32768*0", "4-18*65536*0",
               "END_SECTOR_DESCRIPTION", "END_FLASH"});
}

// One directory holding two files of 1000 and 48 bytes, 1048 in all. MAXFILES comes from the
// caller: 1 is refused for holding two files, while 2 and 4 load.
std::string TfsText(const std::string& maxFiles) {
  return Crlf({"TFSVERSION : T1", "NUM_DIR : 1", "MAXFILES : " + maxFiles, "SET_DIR", "DIR_NAME : /data",
               "END_DIR", "SET_FILE", "FILE_NAME : /data/one", "FILE_SIZE : 1000", "FILE_NAME : /data/two",
               "FILE_SIZE : 48", "END_FILE", "END_TFS"});
}

// Erases the CR of each CR LF pair it finds, leaving a file with LF line ends only.
std::string WithLineFeeds(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// One row of the parameterised test: the file to write, the command line, and what the run must
// print and return.
struct CliCase {
  const char* what;
  const char* file;  // written into the work directory when not null
  std::string contents;
  const char* arguments;
  int exitCode;
  const char* outLine;  // a line stdout must hold
  const char* err;      // all of stderr
};

// In each expected stderr the '@' is replaced by the work directory's path before comparing.
// Refusals expect exit 1 and an empty outLine, while loads expect exit 0 and one line of the
// listing.
const CliCase kCases[] = {
    {"flash.txt by default", "flash.txt", FlashText("19"), "check-flash", 0,
     "chip 1: ST M29W800DB, manufacturer id 0x20, device id 0x5B, 1 bank, 19 sectors, 1048576 bytes (1 MiB)\n",
     ""},
    {"a flash file named on the command line", "chips.txt", FlashText("19"), "check-flash chips.txt", 0,
     "chips.txt: 1 flash chip\n", ""},
    {"no flash.txt", nullptr, "", "check-flash", 1, "",
     "FLASH DESCRIPTION : The file flash.txt not found\nThere is no flash.txt at @/flash.txt: put the "
     "description file there, or start the tool in the folder that holds it.\n"},
    {"a named flash file that is missing", "flash.txt", FlashText("19"), "check-flash other.txt", 1, "",
     "other.txt: FLASH DESCRIPTION : The file flash.txt not found\nThere is no other.txt at @/other.txt: put the "
     "description file there, or start the tool in the folder that holds it.\n"},
    {"a flash file with LF line ends", "flash.txt", WithLineFeeds(FlashText("19")), "check-flash", 1, "",
     "FLASH DESCRIPTION : Problem with parameter MANUFACTURER_NAME in the file flash.txt\n@/flash.txt has LF line ends; "
     "the description files need CR LF (convert it with unix2dos).\n"},
    {"a named file-system file that is faulty", "fs.cfg", TfsText("1"), "check-tfs fs.cfg", 1, "",
     "fs.cfg: TFS DESCRIPTION : There are too many files\n"},
    {"too many sectors", "flash.txt", FlashText("101"), "check-flash", 1, "",
     "FLASH DESCRIPTION : A flash description has to many number of sector \n"},
    {"tfs.cfg by default", "tfs.cfg", TfsText("4"), "check-tfs", 0, "  /data/two  48 bytes\n", ""},
    {"the total of a file system", "tfs.cfg", TfsText("4"), "check-tfs", 0, "total size: 1048 bytes\n", ""},
    {"a file-system file named on the command line", "fs.cfg", TfsText("2"), "check-tfs fs.cfg", 0,
     "fs.cfg: version T1\n", ""},
    {"no tfs.cfg", nullptr, "", "check-tfs", 1, "",
     "TFS DESCRIPTION : The file tfs.cfg not found\nThere is no tfs.cfg at @/tfs.cfg: put the description file "
     "there, or start the tool in the folder that holds it.\n"},
    {"too many files", "tfs.cfg", TfsText("1"), "check-tfs", 1, "", "TFS DESCRIPTION : There are too many files\n"},
};

class CheckCommandTest : public ::testing::TestWithParam<CliCase> {};

// Each row runs in a fresh directory, so no file from another row is visible.
TEST_P(CheckCommandTest, PrintsWhatWasLoadedOrTheOperatorsText) {
  const CliCase& c = GetParam();
  ScopedWorkDir dir;
  // Rows with a null file run in an empty directory, where the tool finds no description.
  if (c.file != nullptr) WriteFileText(c.file, c.contents);
  const RunResult run = RunCli(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
  // outLine is searched for, not matched whole. An empty outLine is found in any output, so for
  // refusals stdout is checked by the empty test below.
  EXPECT_NE(run.out.find(c.outLine), std::string::npos) << c.what << "\nstdout:\n" << run.out;
  std::string err = c.err;
  // Only the first '@' is replaced, and each expected text holds only one.
  if (const size_t at = err.find('@'); at != std::string::npos) err.replace(at, 1, dir.path());
  EXPECT_EQ(run.err, err) << c.what;
  // A refused check prints nothing on stdout; its whole text goes to stderr.
  if (c.exitCode != 0) {
    EXPECT_EQ(run.out, "") << c.what;
  }
}

// Each row of kCases becomes its own test instance.
INSTANTIATE_TEST_SUITE_P(Files, CheckCommandTest, ::testing::ValuesIn(kCases));

// A script reads what was loaded, or why not, as one object.
TEST(CheckCommandJson, TheLoadedContentsOrTheRefusalAsAnObject) {
  ScopedWorkDir dir;
  WriteFileText("flash.txt", FlashText("19"));
  WriteFileText("tfs.cfg", TfsText("4"));
  // --json is accepted before the command here and after it below.
  const RunResult flash = RunCli("--json check-flash");
  ASSERT_EQ(flash.exitCode, 0) << flash.err;
  const Json chips = Json::parse(flash.out);
  EXPECT_EQ(chips["file"], "flash.txt");
  ASSERT_EQ(chips["chips"].size(), 1u);
  EXPECT_EQ(chips["chips"][0]["device"], "M29W800DB");
  // 0x20 is the MANUFACTURER_ID of 32 that the file writes in decimal.
  EXPECT_EQ(chips["chips"][0]["manufacturer_id"], 0x20);
  EXPECT_EQ(chips["chips"][0]["sectors"], 19);
  EXPECT_EQ(chips["chips"][0]["bytes"], 1048576);

  const RunResult tfs = RunCli("check-tfs --json");
  ASSERT_EQ(tfs.exitCode, 0) << tfs.err;
  const Json files = Json::parse(tfs.out);
  EXPECT_EQ(files["version"], "T1");
  EXPECT_EQ(files["directories"], Json::array({"/data"}));
  EXPECT_EQ(files["files"][1]["name"], "/data/two");
  EXPECT_EQ(files["files"][1]["bytes"], 48);
  // 1048 is the 1000 and 48 bytes of the two files.
  EXPECT_EQ(files["bytes"], 1048);

  // A refusal under --json still prints one object on stdout, with exit 1. Its file key holds the
  // name given, and code and message hold the tool's text.
  const RunResult missing = RunCli("--json check-tfs other.cfg");
  EXPECT_EQ(missing.exitCode, 1);
  const Json refusal = Json::parse(missing.out);
  EXPECT_EQ(refusal["file"], "other.cfg");
  EXPECT_EQ(refusal["error"], "tfs description");
  EXPECT_EQ(refusal["code"], 2);
  EXPECT_EQ(refusal["message"], "TFS DESCRIPTION : The file tfs.cfg not found");
}

// The shipped examples must load as they stand.
TEST(CheckCommandExamples, TheExampleFilesLoad) {
  ScopedWorkDir dir;
  // Copies the shipped examples from the source tree so the tool reads them under its default
  // names.
  const std::string examples = std::string(DUMPER_SOURCE_DIR) + "/examples/";
  WriteFileBytes("flash.txt", ReadFileBytes(examples + "flash.txt"));
  WriteFileBytes("tfs.cfg", ReadFileBytes(examples + "tfs.cfg"));

  const RunResult flash = RunCli("check-flash");
  EXPECT_EQ(flash.exitCode, 0) << flash.err;
  EXPECT_NE(flash.out.find("INTEL 28F320B3B, manufacturer id 0x89, device id 0x97, 1 bank, 71 sectors, "
                           "4194304 bytes (4 MiB)"),
            std::string::npos)
      << flash.out;
  const RunResult tfs = RunCli("check-tfs");
  EXPECT_EQ(tfs.exitCode, 0) << tfs.err;
  // Only parts of the printed text are checked, so the other lines may change without breaking the
  // test.
  EXPECT_NE(tfs.out.find("files: 5 (room for 8)"), std::string::npos) << tfs.out;
}

}  // namespace
