/*
 * Tests ParseTfsDescription and dwl10_200InitTFSDescription through the global record
 * vg_TFSDescritpion. Each test builds CRLF text from the valid template TfsLines, edits lines by
 * their TfsLine index, parses an exact-size copy and checks both the returned code and the
 * record's fields. A success returns 1. Each failure returns a code for the line being read and
 * must leave no files, count or total behind, even those of an earlier load. TearDown releases the
 * record after every test.
 */
#include "desc/tfs_description.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/work_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Ends every line with CRLF, the last one included; the LF-only cases below show that this is the
// only line end the parser accepts.
std::string Crlf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Two directories, room for three files, two files of 1000 and 24 bytes.
Lines TfsLines() {
  return {"TFSVERSION : V2.1",
          "NUM_DIR : 2",
          "MAXFILES : 3",
          "SET_DIR",
          "DIR_NAME : /sys",
          "DIR_NAME : /user",
          "END_DIR",
          "SET_FILE",
          "FILE_NAME : /sys/a.bin",
          "FILE_SIZE : 1000",
          "FILE_NAME : /user/b.txt",
          "FILE_SIZE : 24",
          "END_FILE",
          "END_TFS"};
}

// One index per line of TfsLines, in order, so a case can replace or remove a named line. After an
// insert or a removal the later indices no longer match, which is why each case edits a fresh
// copy.
enum TfsLine {
  kVersionLine,
  kNumDirLine,
  kMaxFilesLine,
  kSetDirLine,
  kFirstDirLine,
  kSecondDirLine,
  kEndDirLine,
  kSetFileLine,
  kFirstFileNameLine,
  kFirstFileSizeLine,
  kSecondFileNameLine,
  kSecondFileSizeLine,
  kEndFileLine,
  kEndTfsLine,
};

// Returns the parser's code: 1 on success, otherwise the code of the line it was reading.
int32_t Parse(const std::string& text) {
  // An exact-size copy, so that a read past the end is a read past the data.
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  return ParseTfsDescription(bytes.data(), bytes.size());
}

// True when each of the count bytes from p equals value; true for a count of 0.
bool AllBytesAre(const void* p, size_t count, uint8_t value) {
  const auto* bytes = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != value) return false;
  }
  return true;
}

// record is a reference to the global vg_TFSDescritpion, so each test sees whatever the last parse
// left. TearDown releases it so that no tables carry into the next test.
class TfsDescriptionTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseTfsDescription(); }
  const TFSDescription& record = vg_TFSDescritpion;
};

TEST_F(TfsDescriptionTest, LoadsVersionDirectoriesFilesAndTotal) {
  // Comment lines and blank lines before and after the block are skipped, and the call still
  // returns 1.
  ASSERT_EQ(Parse("# file system\r\n\r\n" + Crlf(TfsLines()) + "# end\r\n"), 1);
  EXPECT_STREQ(record.Version, "V2.1");
  EXPECT_EQ(record.NbDir, 2);
  EXPECT_EQ(record.MaxFiles, 3);
  EXPECT_EQ(record.NbFiles, 2);
  EXPECT_STREQ(record.DirNames, "/sys");
  EXPECT_STREQ(record.DirNames + kTfsNameBytes, "/user");
  EXPECT_STREQ(record.Files[0].Name, "/sys/a.bin");
  EXPECT_EQ(record.Files[0].Size, 1000);
  EXPECT_STREQ(record.Files[1].Name, "/user/b.txt");
  EXPECT_EQ(record.Files[1].Size, 24);
  // TotalSize is the sum of the listed sizes: 1000 + 24 = 1024.
  EXPECT_EQ(record.TotalSize, 1024u);
}

// The all-files dump sends every name field whole: what follows a name's
// terminator, and every spare entry, must be 0xFF.
TEST_F(TfsDescriptionTest, BothTablesAreFilledWith0xFF) {
  ASSERT_EQ(Parse(Crlf(TfsLines())), 1);
  // "/sys/a.bin" is 10 characters, so the 0xFF fill starts at offset 11, just past its terminator.
  const size_t after = std::strlen("/sys/a.bin") + 1;
  EXPECT_TRUE(AllBytesAre(record.Files[0].Name + after, kTfsNameBytes - after, 0xFF));
  // MAXFILES 3 gives three entries but only two files are listed, so the third is spare and wholly
  // 0xFF. Its Size, read from those bytes, is -1.
  EXPECT_TRUE(AllBytesAre(&record.Files[2], sizeof(TFSFileEntry), 0xFF));
  EXPECT_EQ(record.Files[2].Size, -1);
  // "/sys" and its terminator take 5 bytes of the first directory slot; the rest of that slot is
  // 0xFF.
  EXPECT_TRUE(AllBytesAre(record.DirNames + 5, kTfsNameBytes - 5, 0xFF));
}

// A name of exactly kTfsNameBytes characters is accepted and stored without a terminator. The
// field after it, and the next directory slot, must still be read correctly.
TEST_F(TfsDescriptionTest, NamesOf512CharactersFillTheirSlotWithoutTerminator) {
  Lines lines = TfsLines();
  const std::string longName(kTfsNameBytes, 'n');
  lines[kFirstFileNameLine] = "FILE_NAME : " + longName;
  lines[kSecondDirLine] = "DIR_NAME : " + longName;
  ASSERT_EQ(Parse(Crlf(lines)), 1);
  // Compared by length, because the slot has no terminator and a string comparison would run on
  // into the next field.
  EXPECT_EQ(std::string(record.Files[0].Name, kTfsNameBytes), longName);
  EXPECT_EQ(record.Files[0].Size, 1000);
  EXPECT_EQ(std::string(record.DirNames + kTfsNameBytes, kTfsNameBytes), longName);
}

// Each case sets one line to a value at its limit. The next values past those limits are refused
// in kBrokenCases: a 20-character version or size, a size above 16 MiB and MAXFILES 16385.
TEST_F(TfsDescriptionTest, FieldLimitsThatAreAccepted) {
  const struct {
    const char* what;
    int line;
    std::string text;
  } cases[] = {
      {"a version of 19 characters", kVersionLine, "TFSVERSION : " + std::string(19, 'v')},
      {"an empty file", kSecondFileSizeLine, "FILE_SIZE : 0"},
      {"a file of 16 MiB", kSecondFileSizeLine, "FILE_SIZE : 16777216"},
      {"a size of 19 characters", kSecondFileSizeLine, "FILE_SIZE : 0000000000000000024"},
      {"a full file table", kMaxFilesLine, "MAXFILES : 2"},
      {"the largest file table", kMaxFilesLine, "MAXFILES : 16384"},
  };
  for (const auto& c : cases) {
    Lines lines = TfsLines();
    lines[c.line] = c.text;
    EXPECT_EQ(Parse(Crlf(lines)), 1) << c.what;
    // Each accepted edit still yields both files; with MAXFILES 2 the table is exactly full.
    EXPECT_EQ(record.NbFiles, 2) << c.what;
  }
}

// One broken edit: what it is, the change made to a fresh copy of TfsLines, and the code the parse
// must return.
struct BrokenTfsCase {
  const char* what;
  std::function<void(Lines&)> change;
  int32_t code;
};

void Replace(Lines& lines, int line, std::string text) { lines[line] = std::move(text); }
// Deletes count lines from index first, shifting the later lines up.
void Remove(Lines& lines, int first, int count = 1) { lines.erase(lines.begin() + first, lines.begin() + first + count); }

// Codes follow the part of the block being read, from 3 at the version line to 12 at END_TFS. A
// comment inside the directory list is refused with the directory-name code 7, so comments are
// only skipped outside a block. A third DIR_NAME that is also too long gets the count code 6, not
// the length code 7, so the count is checked first.
const BrokenTfsCase kBrokenCases[] = {
    {"begins with NUM_DIR", [](Lines& l) { Remove(l, kVersionLine); }, 3},
    {"a version of 20 characters", [](Lines& l) { Replace(l, kVersionLine, "TFSVERSION : " + std::string(20, 'v')); }, 3},
    {"NUM_DIR missing", [](Lines& l) { Remove(l, kNumDirLine); }, 4},
    {"NUM_DIR 0", [](Lines& l) { Replace(l, kNumDirLine, "NUM_DIR : 0"); }, 4},
    {"NUM_DIR negative", [](Lines& l) { Replace(l, kNumDirLine, "NUM_DIR : -2"); }, 4},
    {"NUM_DIR huge", [](Lines& l) { Replace(l, kNumDirLine, "NUM_DIR : 4294967298"); }, 4},
    {"NUM_DIR of 20 characters", [](Lines& l) { Replace(l, kNumDirLine, "NUM_DIR : 00000000000000000002"); }, 4},
    {"MAXFILES missing", [](Lines& l) { Remove(l, kMaxFilesLine); }, 5},
    {"MAXFILES 0", [](Lines& l) { Replace(l, kMaxFilesLine, "MAXFILES : 0"); }, 5},
    {"MAXFILES beyond the limit", [](Lines& l) { Replace(l, kMaxFilesLine, "MAXFILES : 16385"); }, 5},
    {"MAXFILES huge", [](Lines& l) { Replace(l, kMaxFilesLine, "MAXFILES : 2147483647"); }, 5},
    {"SET_DIR missing", [](Lines& l) { Remove(l, kSetDirLine); }, 6},
    {"one DIR_NAME for NUM_DIR 2", [](Lines& l) { Remove(l, kSecondDirLine); }, 6},
    {"three DIR_NAMEs for NUM_DIR 2",
     [](Lines& l) { l.insert(l.begin() + kSecondDirLine, "DIR_NAME : /tmp"); }, 6},
    {"a third DIR_NAME, too long as well, for NUM_DIR 2",
     [](Lines& l) { l.insert(l.begin() + kEndDirLine, "DIR_NAME : " + std::string(513, 'd')); }, 6},
    {"SET_DIR directly followed by END_DIR", [](Lines& l) { Remove(l, kFirstDirLine, 2); }, 7},
    {"a DIR_NAME of 513 characters",
     [](Lines& l) { Replace(l, kFirstDirLine, "DIR_NAME : " + std::string(513, 'd')); }, 7},
    {"a comment among the directories", [](Lines& l) { Replace(l, kSecondDirLine, "# /user"); }, 7},
    {"SET_FILE missing", [](Lines& l) { Remove(l, kSetFileLine); }, 8},
    {"SET_FILE directly followed by END_FILE", [](Lines& l) { Remove(l, kFirstFileNameLine, 4); }, 9},
    {"a FILE_NAME of 513 characters",
     [](Lines& l) { Replace(l, kSecondFileNameLine, "FILE_NAME : " + std::string(513, 'f')); }, 9},
    {"FILE_NAME misspelt", [](Lines& l) { Replace(l, kSecondFileNameLine, "FILENAME : /user/b.txt"); }, 9},
    {"FILE_NAME directly followed by END_FILE", [](Lines& l) { Remove(l, kSecondFileSizeLine); }, 10},
    {"a negative FILE_SIZE", [](Lines& l) { Replace(l, kSecondFileSizeLine, "FILE_SIZE : -24"); }, 10},
    {"a FILE_SIZE above 16 MiB", [](Lines& l) { Replace(l, kSecondFileSizeLine, "FILE_SIZE : 16777217"); }, 10},
    {"a FILE_SIZE that wraps 32 bits", [](Lines& l) { Replace(l, kSecondFileSizeLine, "FILE_SIZE : 4294967320"); },
     10},
    {"a FILE_SIZE of 20 characters",
     [](Lines& l) { Replace(l, kSecondFileSizeLine, "FILE_SIZE : 00000000000000000024"); }, 10},
    {"more files than MAXFILES", [](Lines& l) { Replace(l, kMaxFilesLine, "MAXFILES : 1"); }, 11},
    {"a name beyond MAXFILES, too long as well",
     [](Lines& l) {
       // With MAXFILES 1 and two files listed, the second FILE_NAME lies beyond the table. It is
       // refused with 11 rather than the length code 9.
       Replace(l, kMaxFilesLine, "MAXFILES : 1");
       Replace(l, kSecondFileNameLine, "FILE_NAME : " + std::string(513, 'f'));
     },
     11},
    {"END_TFS missing", [](Lines& l) { Remove(l, kEndTfsLine); }, 12},
    {"END_TFS misspelt", [](Lines& l) { Replace(l, kEndTfsLine, "END_TSF"); }, 12},
};

// Joins the fixture and the parameter so that each case also gets the TearDown release.
class BrokenTfsTest : public TfsDescriptionTest, public ::testing::WithParamInterface<BrokenTfsCase> {};

// Whatever the failure, no file of an earlier load survives.
TEST_P(BrokenTfsTest, ReturnsTheCodeOfTheLineAndLeavesNoFiles) {
  const BrokenTfsCase& c = GetParam();
  // A successful first load, so the checks below show that a failed parse also drops the earlier
  // tables.
  ASSERT_EQ(Parse(Crlf(TfsLines())), 1);
  Lines lines = TfsLines();
  c.change(lines);
  EXPECT_EQ(Parse(Crlf(lines)), c.code) << c.what;
  // Whatever line fails, the count, the table pointer and the total are all left at zero.
  EXPECT_EQ(record.NbFiles, 0) << c.what;
  EXPECT_EQ(record.Files, nullptr) << c.what;
  EXPECT_EQ(record.TotalSize, 0u) << c.what;
}

// Makes one test from each entry of kBrokenCases.
INSTANTIATE_TEST_SUITE_P(EveryLine, BrokenTfsTest, ::testing::ValuesIn(kBrokenCases));

TEST_F(TfsDescriptionTest, MalformedInputIsRefusedWithTheCodeOfTheLineBeingRead) {
  const std::string good = Crlf(TfsLines());
  std::string lfOnly = good;
  // Strips every CR. The parser then refuses at the first line with code 3, as it also does when
  // only one line ends in a bare LF.
  for (size_t at = lfOnly.find('\r'); at != std::string::npos; at = lfOnly.find('\r')) lfOnly.erase(at, 1);
  // substr(0, 15) is exactly "TFSVERSION : V2" with no line end, and find("MAXFILES : 3") + 12
  // keeps "MAXFILES : 3" without its CRLF. A value that the data ends on is therefore refused with
  // its own line's code.
  const struct {
    const char* what;
    std::string text;
    int32_t code;
  } cases[] = {
      {"LF-only line ends", lfOnly, 3},
      {"one line ended by LF alone", "TFSVERSION : V2\nNUM_DIR : 2\r\n" + good.substr(good.find("MAXFILES")), 3},
      {"data ends inside the version", good.substr(0, 15), 3},
      {"data ends inside MAXFILES", good.substr(0, good.find("MAXFILES : 3") + 12), 5},
      {"data ends inside a directory name", good.substr(0, good.find("/user")), 7},
      {"data ends after a directory line", good.substr(0, good.find("END_DIR")), 7},
      {"data ends inside a file size", good.substr(0, good.find("FILE_SIZE : 24") + 13), 10},
      {"data ends after END_FILE", good.substr(0, good.find("END_TFS")), 12},
      {"a NUL byte where the block should begin", std::string(1, '\0') + good, 3},
      {"a NUL byte in a size", good.substr(0, good.find("1000")) + std::string("1\0", 2) + "00\r\n", 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.text), c.code) << c.what;
    // Even when the data merely ends early, nothing loaded is kept.
    EXPECT_EQ(record.NbFiles, 0) << c.what;
  }
}

TEST_F(TfsDescriptionTest, ATotalBeyond32BitsIsRefused) {
  Lines lines = {"TFSVERSION : big", "NUM_DIR : 1", "MAXFILES : 256", "SET_DIR", "DIR_NAME : /", "END_DIR",
                 "SET_FILE"};
  // 255 files of 16 MiB each, filling 255 of the 256 entries.
  for (int i = 0; i < 255; ++i) {
    lines.push_back("FILE_NAME : /f" + std::to_string(i));
    lines.push_back("FILE_SIZE : 16777216");
  }
  Lines full = lines;
  full.insert(full.end(), {"END_FILE", "END_TFS"});
  ASSERT_EQ(Parse(Crlf(full)), 1);
  // 255 × 16777216 = 4278190080, still below 2^32 = 4294967296.
  EXPECT_EQ(record.TotalSize, 255u * 16777216u);
  lines.insert(lines.end(), {"FILE_NAME : /last", "FILE_SIZE : 16777216", "END_FILE", "END_TFS"});
  // A 256th file brings the total to exactly 2^32. That is refused at its FILE_SIZE line with code
  // 10.
  EXPECT_EQ(Parse(Crlf(lines)), 10);
}

TEST_F(TfsDescriptionTest, ASecondBlockReplacesTheFirst) {
  Lines second = TfsLines();
  second[kVersionLine] = "TFSVERSION : V3";
  second[kNumDirLine] = "NUM_DIR : 1";
  second.erase(second.begin() + kSecondDirLine);
  // A comment between the blocks is skipped. The second block's version, its single directory and
  // its files replace the first block's.
  ASSERT_EQ(Parse(Crlf(TfsLines()) + "# again\r\n" + Crlf(second)), 1);
  EXPECT_STREQ(record.Version, "V3");
  EXPECT_EQ(record.NbDir, 1);
  EXPECT_EQ(record.NbFiles, 2);
  EXPECT_EQ(record.TotalSize, 1024u);
  // A second block that fails takes the first block's files with it.
  second.pop_back();
  // With END_TFS removed from the second block, the parse fails with 12 and the first block's
  // files are dropped as well.
  EXPECT_EQ(Parse(Crlf(TfsLines()) + Crlf(second)), 12);
  EXPECT_EQ(record.NbFiles, 0);
  EXPECT_EQ(record.Files, nullptr);
  EXPECT_EQ(record.TotalSize, 0u);
}

TEST_F(TfsDescriptionTest, AnEmptyDescriptionLoadsNoFiles) {
  ASSERT_EQ(Parse(Crlf(TfsLines())), 1);
  // Data with no block at all returns 1 and still clears the record: no files, no directory table
  // and an empty version.
  EXPECT_EQ(Parse("# nothing here\r\n\r\n"), 1);
  EXPECT_EQ(record.NbFiles, 0);
  EXPECT_EQ(record.Files, nullptr);
  EXPECT_EQ(record.DirNames, nullptr);
  EXPECT_STREQ(record.Version, "");
}

TEST_F(TfsDescriptionTest, TheFileLoaderKeepsThePreviousLoadWhenTfsCfgIsMissing) {
  ScopedWorkDir dir;
  // Returns 2 while tfs.cfg is absent from the working directory, and 1 once it loads. After a 2,
  // the earlier load's files, names and total are kept unchanged.
  EXPECT_EQ(dwl10_200InitTFSDescription(), 2);
  WriteFileText("tfs.cfg", Crlf(TfsLines()));
  ASSERT_EQ(dwl10_200InitTFSDescription(), 1);
  EXPECT_EQ(record.NbFiles, 2);
  std::remove("tfs.cfg");
  EXPECT_EQ(dwl10_200InitTFSDescription(), 2);
  EXPECT_EQ(record.NbFiles, 2);
  EXPECT_STREQ(record.Files[1].Name, "/user/b.txt");
  EXPECT_EQ(record.TotalSize, 1024u);
}

}  // namespace
