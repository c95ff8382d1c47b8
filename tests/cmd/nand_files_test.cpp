/*
 * Checks the three ways of dumping NAND files to the PC: one file by its table number, one file by
 * a path on the handset, and all files listed in the global TFS description, appended into a
 * single PC file. Every exchange is scripted on the handset side and runs in a scratch working
 * directory, so the tests inspect both the bytes the PC wrote and the files it created. The
 * fixture saves the global description in SetUp and restores it in TearDown, because Describe
 * points it at the fixture's own entries. Events and pump calls are recorded to check progress
 * reporting.
 */
#include "cmd/nand_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cmd/data_block.h"
#include "cmd/transfer_buffer.h"
#include "desc/tfs_description.h"
#include "support/listening.h"
#include "support/pump_counter.h"
#include "support/full_disk.h"
#include "support/work_dir.h"

namespace {

// Size of the data block for a file dumped by number, not counting its four checksum bytes.
constexpr uint32_t kNumberedBlock = 32768;

class NandFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenCommandPort(), 0);
    context.v_ComPort = kCmdPort;
    saved = vg_TFSDescritpion;
  }
  // The restore is needed because vg_TFSDescritpion.Files would otherwise still point into this
  // fixture's entries after the fixture is gone.
  void TearDown() override { vg_TFSDescritpion = saved; }

  void SetPath(const std::string& path) {
    // At most the size of v_NandPath is copied and the rest is zero-filled, while the length keeps
    // the path's own size cast to one byte, so tests can set lengths that disagree with the field.
    std::memset(context.v_NandPath, 0, sizeof context.v_NandPath);
    std::memcpy(context.v_NandPath, path.data(), std::min(path.size(), sizeof context.v_NandPath));
    context.v_NandPathLength = static_cast<uint8_t>(path.size());
  }

  // Describes files of these names and sizes, as the loader leaves them.
  void Describe(const std::vector<std::pair<std::string, int32_t>>& files) {
    // One more entry than there are files is kept, and every byte starts at 0xFF, so each name
    // field holds its string, its terminator and then 0xFF filler. MaxFiles counts that spare
    // entry.
    entries.assign(files.size() + 1, TFSFileEntry{});
    for (TFSFileEntry& e : entries) std::memset(&e, 0xFF, sizeof e);
    for (size_t i = 0; i < files.size(); ++i) {
      std::memcpy(entries[i].Name, files[i].first.c_str(), files[i].first.size() + 1);
      entries[i].Size = files[i].second;
    }
    vg_TFSDescritpion.NbFiles = static_cast<int32_t>(files.size());
    vg_TFSDescritpion.MaxFiles = static_cast<int32_t>(entries.size());
    vg_TFSDescritpion.Files = entries.data();
  }

  // The request for described file k as the PC sends it: the whole name field and the size.
  Bytes Request(size_t k) const {
    // The name goes as the full kTfsNameBytes field, filler included, and the size as four bytes,
    // most significant first.
    const auto* name = reinterpret_cast<const uint8_t*>(entries[k].Name);
    const auto size = static_cast<uint32_t>(entries[k].Size);
    return Concat({Bytes(name, name + kTfsNameBytes),
                   {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                    static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)}});
  }

  // (position, count) of each described file that reached the PC, in order:
  // what moves the window's bar.
  std::vector<std::pair<int, int>> ReceivedPositions() const {
    // Only files that are listed and ended with success are counted, and these are what move the
    // progress bar.
    std::vector<std::pair<int, int>> received;
    for (const NandFile& file : events.all<NandFile>()) {
      if (file.listed && file.ended && file.ok) received.emplace_back(file.position, file.count);
    }
    return received;
  }

  ScopedWorkDir dir;
  ScriptedPort port;
  PumpCounter pumps;
  Listening<EventLog> events;
  DownloadContext context;
  TFSDescription saved{};
  std::vector<TFSFileEntry> entries;
};

// ---- by number ----

TEST_F(NandFilesTest, FirstFileOfTheTableIsAppendedWhole) {
  // The handset answers ED with C0 and answers selector 03 with two bytes ending in status 0x21.
  // It then sends 32768 bytes and their checksum. The whole block is appended to the first table
  // name, and the pump runs once.
  const Bytes data = Pattern(kNumberedBlock);
  port.expect({0xED}).handset({0xC0}).expect({0x03}).handset({0x00, 0x21});
  port.handset(WithChecksum(data));
  EXPECT_EQ(dwl11_10NandDumpFile(context), 1);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(port.written(), Bytes({0xED, 0x03}));
  EXPECT_EQ(ReadFileBytes("User_Melody01.txt"), data);
  EXPECT_EQ(pumps.count(), 1);
}

// Index 16 sends selector 0x13, and only the first 20736 of the 32768 bytes received reach
// menu11.txt.
TEST_F(NandFilesTest, MenuFilesKeepTheirFirst20736Bytes) {
  const Bytes data = Pattern(kNumberedBlock, 7);
  context.v_NandFileIndex = 16;
  port.expect({0xED}).handset({0xC0}).expect({0x13}).handset({0x00, 0x21});
  port.handset(WithChecksum(data));
  EXPECT_EQ(dwl11_10NandDumpFile(context), 1);
  EXPECT_EQ(ReadFileBytes("menu11.txt"), Bytes(data.begin(), data.begin() + 20736));
}

// If more than the 32768 bytes received were written, the 0xEE filler left in the shared buffer
// would show up in the file.
TEST_F(NandFilesTest, PowerOnAndOffFilesHoldExactlyTheBytesReceived) {
  // A larger transfer first leaves other bytes behind the first 32768 of the buffer.
  uint8_t* buffer = TransferBuffer(40960);
  ASSERT_NE(buffer, nullptr);
  std::memset(buffer, 0xEE, 40960);
  for (int index : {60, 89}) {
    SCOPED_TRACE(index);
    const Bytes data = Pattern(kNumberedBlock, static_cast<uint8_t>(index));
    context.v_NandFileIndex = index;
    port.handset({0xC0, 0x00, 0x21}).handset(WithChecksum(data));
    EXPECT_EQ(dwl11_10NandDumpFile(context), 1);
    EXPECT_EQ(ReadFileBytes(index == 60 ? "Power_On1.txt" : "Power_Off15.txt"), data);
  }
}

// The PC file is appended to, so a second dump doubles it.
TEST_F(NandFilesTest, DumpingTwiceAppends) {
  const Bytes data = Pattern(kNumberedBlock);
  port.handset({0xC0, 0x00, 0x21}).handset(WithChecksum(data));
  port.handset({0xC0, 0x00, 0x21}).handset(WithChecksum(data));
  EXPECT_EQ(dwl11_10NandDumpFile(context), 1);
  EXPECT_EQ(dwl11_10NandDumpFile(context), 1);
  EXPECT_EQ(ReadFileBytes("User_Melody01.txt"), Concat({data, data}));
}

struct StatusCase {
  uint8_t status;
  int32_t code;
};

// Each status byte with the code returned for it. 0x04, 0x00, 0x20 and 0x9D stand for bytes not
// listed and give 30.
const StatusCase kStatusCases[] = {
    {0x03, 25}, {0x07, 26}, {0x08, 27}, {0x09, 34}, {0x0A, 28}, {0x0B, 32}, {0x0D, 35},
    {0x0E, 33}, {0x0F, 31}, {0x15, 29}, {0x04, 30}, {0x00, 30}, {0x20, 30}, {0x9D, 30},
};

class NandStatus : public NandFilesTest, public ::testing::WithParamInterface<StatusCase> {};

// The status comes where 0x21 would. A data block still follows in the script, yet no PC file is
// created.
TEST_P(NandStatus, RefusalByNumberWritesNothing) {
  port.handset({0xC0, 0x00, GetParam().status}).handset(WithChecksum(Pattern(16)));
  EXPECT_EQ(dwl11_10NandDumpFile(context), GetParam().code);
  EXPECT_EQ(port.written(), Bytes({0xED, 0x03}));
  EXPECT_FALSE(FileExists("User_Melody01.txt"));
}

TEST_P(NandStatus, RefusalByPathWritesNothing) {
  SetPath("/user/sms.dat");
  // By path, the status follows one byte and the two-byte size 0x0010.
  port.handset({0xC0, 0x00, 0x00, 0x00, 0x10, GetParam().status}).handset(WithChecksum(Pattern(16)));
  EXPECT_EQ(dwl11_11NandDumpFlexFile(context), GetParam().code);
  EXPECT_FALSE(FileExists("sms.dat"));
}

TEST_P(NandStatus, RefusalOfADescribedFileWritesNothing) {
  Describe({{"/a/b", 16}});
  port.handset({0xC0, 0x00, 0x01, 0x02, 0x03, 0x04, GetParam().status});
  port.handset(WithChecksum(Pattern(16)));
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), GetParam().code);
  EXPECT_FALSE(FileExists("TFS_Files.txt"));
}

INSTANTIATE_TEST_SUITE_P(StatusBytes, NandStatus, ::testing::ValuesIn(kStatusCases));

// The status byte never comes, so the call waits one command time-out and returns the
// unknown-status code 30.
TEST_F(NandFilesTest, TimedOutStatusIsAnUnknownErrorAfterOneTimeOut) {
  port.handset({0xC0, 0x00}).silence();
  EXPECT_EQ(dwl11_10NandDumpFile(context), 30);
  EXPECT_EQ(port.nowMs(), kCommandTimeoutMs);
}

// 0xC1 in answer to the command byte gives 23, and the call writes nothing after it. The slice
// from `before` isolates each command's own writes.
TEST_F(NandFilesTest, CommandNotAcknowledgedSendsNothingMore) {
  struct Case {
    int32_t (*command)(DownloadContext);
    uint8_t commandByte;
  } cases[] = {{&dwl11_10NandDumpFile, 0xED},
               {&dwl11_11NandDumpFlexFile, 0xEE},
               {&dwl11_11NandDumpAllFile, 0x1E}};
  SetPath("/a/b");
  Describe({{"/a/b", 4}});
  for (const Case& c : cases) {
    const size_t before = port.written().size();
    port.handset({0xC1});
    EXPECT_EQ(c.command(context), 23);
    const Bytes all = port.written();
    EXPECT_EQ(Bytes(all.begin() + static_cast<long>(before), all.end()), Bytes{c.commandByte});
  }
}

// The corrupted checksum gives 19. The block and its checksum are still read to the end, so the
// next ED is answered normally and the scripted expectations show no mismatch.
TEST_F(NandFilesTest, ChecksumFailureWritesNothingAndKeepsTheLinkInStep) {
  Bytes bad = WithChecksum(Pattern(kNumberedBlock));
  bad.back() ^= 0x01;
  port.handset({0xC0, 0x00, 0x21}).handset(bad);
  port.expect({0xED, 0x03, 0xED}).handset({0xC0});
  port.expect({0x03}).handset({0x00, 0x21}).handset(WithChecksum(Pattern(kNumberedBlock)));
  EXPECT_EQ(dwl11_10NandDumpFile(context), 19);
  EXPECT_FALSE(FileExists("User_Melody01.txt"));
  EXPECT_EQ(dwl11_10NandDumpFile(context), 1);
  EXPECT_TRUE(port.mismatches().empty());
}

// Index 253 and above have no selector byte, and -1 has none at all. All of them are refused with
// 27 before any write.
TEST_F(NandFilesTest, IndicesWithoutASelectorOfTheirOwnAreRefusedBeforeSending) {
  for (int index : {253, 341, -1, 342}) {
    context.v_NandFileIndex = index;
    EXPECT_EQ(dwl11_10NandDumpFile(context), 27) << index;
  }
  EXPECT_TRUE(port.written().empty());
}

// A directory with the file's name makes the file impossible to write. The failure comes only
// after the whole block was read, which the E8 exchange afterwards confirms.
TEST_F(NandFilesTest, UnwritablePcFileIsAFailureAfterTheWholeBlock) {
  ASSERT_TRUE(std::filesystem::create_directory("User_Melody01.txt"));
  port.handset({0xC0, 0x00, 0x21}).handset(WithChecksum(Pattern(kNumberedBlock)));
  port.expect({0xED, 0x03, 0xE8}).handset({0xC0});
  EXPECT_EQ(dwl11_10NandDumpFile(context), CMD_PC_WRITE_FAILED);
  // The whole block was taken, so the next command is understood.
  ComWrtByte(kCmdPort, 0xE8);
  EXPECT_EQ(ComRdByte(kCmdPort), 0xC0);
}

// ---- by path ----

TEST_F(NandFilesTest, PathIsSentOneCharacterAtATimeAndNamesThePcFile) {
  // Every write is one byte: the command, the path length 0x0D for the 13 characters, then the
  // path one character at a time. The answer before status 0x21 ends in the size 0x012C, which is
  // 300 bytes. The PC file takes the name after the last slash.
  const std::string path = "/user/sms.dat";
  SetPath(path);
  const Bytes data = Pattern(300);
  port.expect({0xEE}).handset({0xC0}).expect({0x0D}).handset({0x11});
  port.expect(Bytes(path.begin(), path.end())).handset({0x22, 0x01, 0x2C, 0x21});
  port.handset(WithChecksum(data));
  EXPECT_EQ(dwl11_11NandDumpFlexFile(context), 1);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(ReadFileBytes("sms.dat"), data);
  std::vector<size_t> sizes;
  for (const SerialEvent& e : port.events()) {
    if (e.type == SerialEvent::Write) sizes.push_back(e.bytes.size());
  }
  EXPECT_EQ(sizes, std::vector<size_t>(2 + path.size(), 1));
  EXPECT_EQ(pumps.count(), 1);
}

TEST_F(NandFilesTest, PathWithoutSlashNamesThePcFileWhole) {
  SetPath("notes");
  port.handset({0xC0, 0x00, 0x00, 0x00, 0x03, 0x21}).handset(WithChecksum({1, 2, 3}));
  EXPECT_EQ(dwl11_11NandDumpFlexFile(context), 1);
  EXPECT_EQ(ReadFileBytes("notes"), Bytes({1, 2, 3}));
}

// The size travels as two bytes, so 65535 is the largest a path file can be.
TEST_F(NandFilesTest, LargestPathFileFits) {
  SetPath("/big");
  const Bytes data = Pattern(65535);
  port.handset({0xC0, 0x00, 0x00, 0xFF, 0xFF, 0x21}).handset(WithChecksum(data));
  EXPECT_EQ(dwl11_11NandDumpFlexFile(context), 1);
  EXPECT_EQ(ReadFileBytes("big"), data);
}

TEST_F(NandFilesTest, UnusablePcNameIsRefusedBeforeTheCommandByte) {
  // Empty names, a trailing slash, '..', a backslash, a colon, a wildcard and the reserved device
  // name CON are all refused with 32.
  for (const char* path : {"", "/user/", "/a/..", "/a/b\\c", "/a/c:d", "/a/x*", "/a/CON"}) {
    SetPath(path);
    EXPECT_EQ(dwl11_11NandDumpFlexFile(context), 32) << path;
  }
  // A length beyond the path's field, or one that takes in its terminator.
  SetPath("/a/b");
  // A length of five takes in the terminator of the four-character path.
  context.v_NandPathLength = 5;
  EXPECT_EQ(dwl11_11NandDumpFlexFile(context), 32);
  context.v_NandPathLength = 200;
  EXPECT_EQ(dwl11_11NandDumpFlexFile(context), 32);
  EXPECT_TRUE(port.written().empty());
}

TEST_F(NandFilesTest, UnwritablePathFileIsAFailure) {
  SetPath("/a/b");
  // A directory named after the last path element blocks the PC file.
  ASSERT_TRUE(std::filesystem::create_directory("b"));
  port.handset({0xC0, 0x00, 0x00, 0x00, 0x03, 0x21}).handset(WithChecksum({1, 2, 3}));
  EXPECT_EQ(dwl11_11NandDumpFlexFile(context), CMD_PC_WRITE_FAILED);
}

// ---- all described files ----

TEST_F(NandFilesTest, DescribedFilesFollowOneAnotherWithProgress) {
  // The file count goes as four bytes, most significant first, and gets one byte back. Each file
  // then sends its request, receives four bytes and the status, then its data and checksum. Both
  // files are appended into TFS_Files.txt, and each one reports its position and the count.
  Describe({{"/sys/a.bin", 100}, {"/sys/b.bin", 50}});
  const Bytes a = Pattern(100, 1);
  const Bytes b = Pattern(50, 2);
  port.expect({0x1E}).handset({0xC0}).expect({0x00, 0x00, 0x00, 0x02}).handset({0x00});
  port.expect(Request(0)).handset({1, 2, 3, 4, 0x21}).handset(WithChecksum(a));
  port.expect(Request(1)).handset({1, 2, 3, 4, 0x21}).handset(WithChecksum(b));
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), 1);
  EXPECT_TRUE(port.mismatches().empty());
  EXPECT_EQ(port.written(), Concat({{0x1E, 0x00, 0x00, 0x00, 0x02}, Request(0), Request(1)}));
  EXPECT_EQ(ReadFileBytes("TFS_Files.txt"), Concat({a, b}));
  EXPECT_EQ(ReceivedPositions(), (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
  // After each data block.
  EXPECT_EQ(pumps.count(), 2);
}

// The written bytes are the command, four count bytes, the 512-byte name field and four size
// bytes. The name field keeps the 0xFF filler that Describe put after the terminator.
TEST_F(NandFilesTest, NameFieldTravelsWholeWithItsFiller) {
  Describe({{"/x", 1}});
  port.handset({0xC0, 0x00, 1, 2, 3, 4, 0x21}).handset(WithChecksum({9}));
  ASSERT_EQ(dwl11_11NandDumpAllFile(context), 1);
  const Bytes written = port.written();
  ASSERT_EQ(written.size(), 5u + 512u + 4u);
  EXPECT_EQ(Bytes(written.begin() + 5, written.begin() + 8), Bytes({'/', 'x', 0x00}));
  EXPECT_EQ(Bytes(written.begin() + 8, written.begin() + 517), Bytes(509, 0xFF));
}

// With no files, only the count is sent and no output file is made. A null file list with NbFiles
// of 3 still ends with 1 after the same two answer bytes.
TEST_F(NandFilesTest, NoDescribedFilesSendsTheCountAndSucceeds) {
  Describe({});
  port.handset({0xC0, 0x55});
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), 1);
  EXPECT_EQ(port.written(), Bytes({0x1E, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_FALSE(FileExists("TFS_Files.txt"));
  vg_TFSDescritpion.Files = nullptr;
  vg_TFSDescritpion.NbFiles = 3;
  port.handset({0xC0, 0x55});
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), 1);
}

// Status 0x0E on the second file gives 33. The first file's bytes and progress stay, and the third
// file is never requested.
TEST_F(NandFilesTest, RefusalOfTheSecondOfThreeKeepsTheFirst) {
  Describe({{"/a", 10}, {"/b", 10}, {"/c", 10}});
  const Bytes a = Pattern(10);
  port.handset({0xC0, 0x00, 1, 2, 3, 4, 0x21}).handset(WithChecksum(a));
  port.handset({1, 2, 3, 4, 0x0E});
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), 33);
  EXPECT_EQ(ReadFileBytes("TFS_Files.txt"), a);
  EXPECT_EQ(ReceivedPositions(), (std::vector<std::pair<int, int>>{{0, 3}}));
  EXPECT_EQ(port.written(), Concat({{0x1E, 0x00, 0x00, 0x00, 0x03}, Request(0), Request(1)}));
}

// bad[10] is the first checksum byte of the second file, so the first file is kept and the second
// is not appended.
TEST_F(NandFilesTest, ChecksumFailureOfADescribedFileStopsThere) {
  Describe({{"/a", 10}, {"/b", 10}});
  Bytes bad = WithChecksum(Pattern(10, 3));
  bad[10] ^= 0x80;
  port.handset({0xC0, 0x00, 1, 2, 3, 4, 0x21}).handset(WithChecksum(Pattern(10)));
  port.handset({1, 2, 3, 4, 0x21}).handset(bad);
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), 19);
  EXPECT_EQ(ReadFileBytes("TFS_Files.txt"), Pattern(10));
}

// A 200000-byte file arrives whole, with one checksum over all of it.
TEST_F(NandFilesTest, FileLargerThanTheTransferBufferIsReceivedWhole) {
  const int32_t size = 200000;
  Describe({{"/big", size}});
  const Bytes data = Pattern(size, 5);
  port.handset({0xC0, 0x00, 1, 2, 3, 4, 0x21}).handset(WithChecksum(data));
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), 1);
  EXPECT_EQ(ReadFileBytes("TFS_Files.txt"), data);
}

// bad[size] is the first checksum byte. Since this is the only file, nothing reaches the PC.
TEST_F(NandFilesTest, LargeFileWithABadChecksumIsNotWritten) {
  const int32_t size = 150000;
  Describe({{"/big", size}});
  Bytes bad = WithChecksum(Pattern(size, 5));
  bad[size] ^= 0x01;
  port.handset({0xC0, 0x00, 1, 2, 3, 4, 0x21}).handset(bad);
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), 19);
  EXPECT_FALSE(FileExists("TFS_Files.txt"));
}

// Every size is checked before the command is sent: a negative size, or one past
// kTransferBufferMaxBytes on the second file, gives 32 with nothing written.
TEST_F(NandFilesTest, SizeNoBufferCanHoldIsRefusedBeforeSending) {
  for (int32_t size : {-1, static_cast<int32_t>(kTransferBufferMaxBytes) + 1}) {
    Describe({{"/a", 10}, {"/b", size}});
    EXPECT_EQ(dwl11_11NandDumpAllFile(context), 32) << size;
  }
  EXPECT_TRUE(port.written().empty());
}

// After the write failure, no file is reported as received.
TEST_F(NandFilesTest, UnwritableAllFilesOutputIsAFailure) {
  Describe({{"/a", 3}});
  ASSERT_TRUE(std::filesystem::create_directory("TFS_Files.txt"));
  port.handset({0xC0, 0x00, 1, 2, 3, 4, 0x21}).handset(WithChecksum({1, 2, 3}));
  EXPECT_EQ(dwl11_11NandDumpAllFile(context), CMD_PC_WRITE_FAILED);
  EXPECT_TRUE(ReceivedPositions().empty());
}

// Only the sizes in the description tell where one file ends in
// "TFS_Files.txt": a file whose write came out short is cut off again, so
// that the file holds whole files only.
TEST_F(NandFilesTest, ShortWriteOfADescribedFileKeepsOnlyTheWholeFilesBefore) {
  // The existing 3 bytes of "old" show that the file is cut back to its length before the failed
  // file, not emptied.
  WriteFileText("TFS_Files.txt", "old");
  Describe({{"/a", 100}, {"/b", 100}});
  const Bytes a = Pattern(100, 1);
  const Bytes b = Pattern(100, 2);
  port.handset({0xC0, 0x00}).expect(Request(0)).handset({1, 2, 3, 4, 0x21});
  port.handset(WithChecksum(a)).expect(Request(1)).handset({1, 2, 3, 4, 0x21});
  port.handset(WithChecksum(b));
  int32_t status = 0;
  {
    // A cap of 143 bytes lets the first 100-byte file through after the 3 old bytes but stops the
    // second file 40 bytes in, and those 40 bytes are removed again.
    ScopedFileSizeLimit limit(3 + 100 + 40);
    if (!limit.active()) GTEST_SKIP() << "this system cannot cap the size of a file";
    // The call runs inside the scope, so the cap is lifted before the checks read the file.
    status = dwl11_11NandDumpAllFile(context);
  }
  EXPECT_EQ(status, CMD_PC_WRITE_FAILED);
  EXPECT_EQ(ReadFileBytes("TFS_Files.txt"), Concat({{'o', 'l', 'd'}, a}));
}

}  // namespace
