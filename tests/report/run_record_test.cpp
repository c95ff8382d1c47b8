// The one record of a run: what each run's events leave in it, and what the
// run wrote to its output, measured before and after.
#include "report/run_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/flash_map.h"
#include "ops/settings_check.h"
#include "support/test_bytes.h"
#include "support/work_dir.h"

namespace {

// Checks how RunRecord builds up the story of a run. Events are fed one at a time through note()
// with the millisecond they arrived. PlanRunRecord fills in what is known beforehand from the
// operation kind and the DownloadContext, and NoteRunOutput measures the output once the run is
// over. Timed pairs an event with its time, and Replay feeds a list of them in order. Later events
// overwrite what earlier ones set, except for fields that keep a first value. The plan and output
// tests work in a ScopedWorkDir with files written into it, because the record reads file sizes
// both when planning and when measuring.
struct Timed {
  int64_t atMs;
  OperationEvent event;
};

// Takes the record by value, so the caller's starting record is left as it was. Each event is
// noted at its own time in list order, and the first-and-last fields depend on that order.
RunRecord Replay(RunRecord run, const std::vector<Timed>& events) {
  for (const Timed& t : events) run.note(t.event, t.atMs);
  return run;
}

TEST(RunRecord, ANorDumpKeepsItsBootBlocksRetriesAndEnd) {
  RunRecord start;
  start.startMs = 500;
  const RunRecord run = Replay(start, {
      {1000, WaitingForHandset{25}},
      {3000, HandsetAnswered{}},
      {3100, BootstrapSent{4096, 4096}},
      {3200, BootstrapRunning{}},
      {3300, HandsetIdentified{0x89, 0x18}},
      {3400, LinkUp{460800}},
      {3500, BlockRead{0x10000, 0x2000, 0x2000, 0x6000}},
      {3600, RetryAttempt{RetryAttempt::Unit::Block, 0x12000, "", 19, 2, 3}},
      {3700, BlockRead{0x12000, 0x2000, 0x4000, 0x6000}},
      {3800, RetryAttempt{RetryAttempt::Unit::Block, 0x14000, "", 9, 2, 3}},
      {3900, PopupRaised{"ERROR", "text"}},
      {4500, OperationFinished{{RESULT_COMMAND_ERROR, 19}}},
  });
  // waitStartMs comes from the time the WaitingForHandset event was noted, not from startMs, and
  // that event's 25 becomes waitSeconds.
  EXPECT_EQ(run.waitStartMs, 1000);
  EXPECT_EQ(run.waitSeconds, 25);
  EXPECT_TRUE(run.answered);
  EXPECT_EQ(run.bootstrapSent, 4096u);
  EXPECT_EQ(run.bootstrapTotal, 4096u);
  EXPECT_TRUE(run.identified);
  EXPECT_EQ(run.manufacturerId, 0x89);
  EXPECT_EQ(run.deviceId, 0x18);
  EXPECT_EQ(run.rate, 460800);
  EXPECT_EQ(run.linkUpMs, 3400);
  EXPECT_TRUE(run.anyBlock);
  // firstOffset keeps the first block's offset. nextOffset is the last block's 0x12000 plus its
  // 0x2000 length, and done and total also come from that last block.
  EXPECT_EQ(run.firstOffset, 0x10000u);
  EXPECT_EQ(run.nextOffset, 0x14000u);
  EXPECT_EQ(run.done, 0x4000u);
  EXPECT_EQ(run.total, 0x6000u);
  // Both RetryAttempts count, and lastRetry holds the later one, at 0x14000 with code 9.
  EXPECT_EQ(run.retries, 2);
  EXPECT_TRUE(run.retrying) << "the last retry was not followed by a block";
  EXPECT_EQ(run.lastRetry.offset, 0x14000u);
  EXPECT_EQ(run.lastRetry.code, 9);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.result, (DownloadResult{RESULT_COMMAND_ERROR, 19}));
  EXPECT_EQ(run.endMs, 4500);
  // 4.0 agrees with endMs 4500 less startMs 500.
  EXPECT_DOUBLE_EQ(RunSeconds(run), 4.0);
}

TEST(RunRecord, AnEraseKeepsTheSectorsErasedTheLastEndedAndTheFirstFailed) {
  const RunRecord run = Replay({}, {
      {0, SectorErase{3, SectorOffset(3), 0x10000, SectorState::Erasing, 0, 0x40000}},
      {0, SectorErase{3, SectorOffset(3), 0x10000, SectorState::Erased, 0x10000, 0x40000}},
      {0, SectorErase{4, SectorOffset(4), 0x10000, SectorState::Erased, 0x20000, 0x40000}},
      {0, SectorErase{5, SectorOffset(5), 0x10000, SectorState::Failed, 0x30000, 0x40000}},
      {0, SectorErase{6, SectorOffset(6), 0x10000, SectorState::Failed, 0x40000, 0x40000}},
      {0, SectorErase{7, SectorOffset(7), 0x10000, SectorState::Erasing, 0x40000, 0x40000}},
  });
  // All six events share time 0, so only their order matters: sector 3 Erasing then Erased, 4
  // Erased, 5 and 6 Failed, 7 only begun. The first and last Erased are 3 and 4, and the first
  // Failed stays 5 although 6 failed too.
  EXPECT_EQ(run.firstErased, 3);
  EXPECT_EQ(run.lastErased, 4);
  EXPECT_EQ(run.firstFailed, 5);
  EXPECT_EQ(run.firstFailedOffset, SectorOffset(5));
  EXPECT_EQ(run.lastEnded, 6) << "sector 7 was begun, not ended";
  // sector, sectorState and done follow the last event, whatever state it reports.
  EXPECT_EQ(run.sector, 7);
  EXPECT_EQ(run.sectorState, SectorState::Erasing);
  EXPECT_EQ(run.done, 0x40000u);
  // No OperationFinished was noted, so the run is not finished.
  EXPECT_FALSE(run.finished);
}

TEST(RunRecord, NandFilesAreKeptInTheirOrderWithTheOneInHand) {
  const RunRecord run = Replay({}, {
      {0, NandFile{.name = "/a", .position = 0, .count = 3, .listed = true}},
      {0, RetryAttempt{RetryAttempt::Unit::NandFile, 0, "/a", 30, 2, 3}},
      {0, NandFile{.name = "/a", .position = 0, .count = 3, .ended = true, .ok = true, .bytes = 12,
                   .listed = true}},
      {0, NandFile{.name = "/b", .position = 1, .count = 3, .ended = true, .listed = true}},
      {0, NandFile{.name = "/c", .position = 2, .count = 3, .listed = true}},
  });
  // Only ended files get an entry in files, so /a and /b are there and /c is still in hand. /a's
  // first, unended event adds no entry of its own.
  ASSERT_EQ(run.files.size(), 2u);
  EXPECT_EQ(run.files[0].name, "/a");
  EXPECT_EQ(run.files[0].bytes, 12u);
  EXPECT_TRUE(run.files[0].ok);
  // /b ended without ok, so it is listed but not received, and FilesReceived counts only the ok
  // /a.
  EXPECT_FALSE(run.files[1].ok);
  EXPECT_EQ(FilesReceived(run), 1);
  // currentFile, nandFile, position and count all come from the last event: /c at position 2 of 3.
  EXPECT_EQ(run.currentFile, "/c");
  EXPECT_EQ(run.nandFile, "/c");
  EXPECT_EQ(run.filePosition, 2);
  EXPECT_EQ(run.fileCount, 3);
  EXPECT_TRUE(run.listedFiles);
  EXPECT_EQ(run.retries, 1);
  EXPECT_FALSE(run.retrying) << "a file came after the retry";
}

TEST(RunRecord, ThePlanNamesTheRangeTheNandFileAndTheOutputWithItsLength) {
  ScopedWorkDir dir;
  DownloadContext context;
  // Dump and erase read their ranges from different context fields, so the two pairs get different
  // values to show which one each kind reads.
  context.v_DumpStartSector = 126;
  context.v_DumpEndSector = 128;
  context.v_EraseStartSector = 3;
  context.v_EraseEndSector = 4;
  context.v_NandFileIndex = 7;
  StoreNandPath(context, "/user/sms.dat");
  // An existing 100-byte dump.txt lets the dump plan show the size it starts from.
  WriteFileBytes("dump.txt", BytePattern(100, 1));

  const RunRecord dump = PlanRunRecord(OperationKind::NorDump, context, "/dev/ttyUSB0", dir.path(), 42);
  EXPECT_EQ(dump.device, "/dev/ttyUSB0");
  EXPECT_EQ(dump.folder, dir.path());
  EXPECT_EQ(dump.startMs, 42);
  EXPECT_EQ(dump.outputFile, "dump.txt");
  EXPECT_EQ(OutputPath(dump), (std::filesystem::path(dir.path()) / "dump.txt").string());
  // A dump appends to dump.txt, so the record keeps the 100 bytes already there to measure growth
  // from later.
  EXPECT_TRUE(dump.appends);
  EXPECT_EQ(dump.outputBytesBefore, 100u);
  EXPECT_TRUE(dump.hasRange);
  EXPECT_EQ(dump.startSector, 126);
  EXPECT_EQ(dump.endSector, 128);

  // An erase plans no output file and takes its range from the erase sectors, 3 to 4.
  const RunRecord erase = PlanRunRecord(OperationKind::NorErase, context, "", dir.path(), 0);
  EXPECT_EQ(erase.outputFile, "");
  EXPECT_EQ(erase.startSector, 3);
  EXPECT_EQ(erase.endSector, 4);

  const RunRecord table = PlanRunRecord(OperationKind::NandFile, context, "", dir.path(), 0);
  EXPECT_EQ(table.nandIndex, 7);
  // A NandFile run takes its name from entry 7 of the table rather than from the stored path, and
  // replaces that file instead of appending.
  EXPECT_EQ(table.nandFile, "User_Melody08.txt");
  EXPECT_EQ(table.outputFile, "User_Melody08.txt");
  EXPECT_FALSE(table.appends);
  EXPECT_FALSE(table.hasRange);

  const RunRecord path = PlanRunRecord(OperationKind::NandPathFile, context, "", dir.path(), 0);
  EXPECT_EQ(path.nandFile, "/user/sms.dat");
  // A NandPathFile run names its output after the last part of the stored path.
  EXPECT_EQ(path.outputFile, "sms.dat");

  const RunRecord all = PlanRunRecord(OperationKind::NandAllFiles, context, "", dir.path(), 0);
  // An all-files run appends to a fixed file name, not one taken from the context.
  EXPECT_EQ(all.outputFile, "TFS_Files.txt");
  EXPECT_TRUE(all.appends);

  // An index outside the table names no file rather than reading past it.
  context.v_NandFileIndex = 400;
  EXPECT_EQ(PlanRunRecord(OperationKind::NandFile, context, "", dir.path(), 0).outputFile, "");
}

TEST(RunRecord, WhatTheRunWroteIsMeasuredOnItsOutput) {
  ScopedWorkDir dir;
  DownloadContext context;
  context.v_EraseStartSector = 127;
  context.v_EraseEndSector = 128;
  WriteFileBytes("dump.txt", BytePattern(100, 1));

  // An appended output: its growth, whatever the result.
  RunRecord dump = PlanRunRecord(OperationKind::NorDump, context, "", dir.path(), 0);
  // The file grows to 8292 bytes. Taking away the 100 read at planning leaves 8192, which counts
  // even though the run was stopped.
  WriteFileBytes("dump.txt", BytePattern(100 + 8192, 1));
  dump.note(OperationFinished{{RESULT_STOPPED, 0}}, 0);
  NoteRunOutput(dump);
  EXPECT_EQ(dump.bytesWritten, 8192u);

  // A replaced output: all of it when the run ended well, else nothing.
  context.v_NandFileIndex = 0;
  RunRecord file = PlanRunRecord(OperationKind::NandFile, context, "", dir.path(), 0);
  WriteFileBytes(file.outputFile, BytePattern(300, 2));
  // Before any finish is noted, the whole 300-byte file counts as written.
  NoteRunOutput(file);
  EXPECT_EQ(file.bytesWritten, 300u);
  file.note(OperationFinished{{RESULT_COMMAND_ERROR, 33}}, 0);
  // NoteRunOutput recomputes on each call, so after a failed finish the same file counts 0.
  NoteRunOutput(file);
  EXPECT_EQ(file.bytesWritten, 0u);

  // An erase: its range once it ended well.
  RunRecord erase = PlanRunRecord(OperationKind::NorErase, context, "", dir.path(), 0);
  // With no finish noted, an erase counts the bytes of sectors 127 and 128. Once a failure is
  // noted it counts none.
  NoteRunOutput(erase);
  EXPECT_EQ(erase.bytesWritten, SectorBytes(127) + SectorBytes(128));
  erase.note(OperationFinished{{RESULT_COMMAND_ERROR, 13}}, 0);
  NoteRunOutput(erase);
  EXPECT_EQ(erase.bytesWritten, 0u);
}

}  // namespace
