// The pieces of dumper-cli's reports, fed directly: the event lines (a retry
// among them, which only a failing line brings in a real run), the summary
// lines and keys, the answer to the erase question, the nearest command.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/flash_map.h"
#include "cli/command_names.h"
#include "cli/confirmation.h"
#include "cli/event_stream.h"
#include "cli/run_summary.h"
#include "support/listening.h"

namespace {

// The lines an EventStream writes, read back from a temporary file.
std::string StreamOf(const std::vector<OperationEvent>& events) {
  // tmpfile gives an unnamed file that is removed when closed, so nothing is left in the working
  // directory.
  std::FILE* file = std::tmpfile();
  EventStream stream(file);
  for (const OperationEvent& event : events) stream.onEvent(event);
  // The message holds a quote and a tab, so the last line shows both escaped.
  stream.WriteResult({{"kind", 8}, {"code", 19}, {"message", "a \"quoted\"\ttext"}});
  // Back to the start of the file, so everything the stream wrote is read back.
  std::rewind(file);
  std::string text;
  char chunk[512];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

TEST(EventLines, EachEventIsOneLineAndTheResultComesLast) {
  // Ten events yield eight event lines before the result. The ids 0x89 and 0x18 appear as "89:18",
  // and offsets are decimal: 0x10000 is 65536, 0x12000 is 73728, 0x50000 is 327680. A block retry
  // carries an offset and a file retry carries a name.
  const std::string text = StreamOf({
      WaitingForHandset{25},
      BootstrapSent{100, 3000},
      HandsetIdentified{0x89, 0x18},
      LinkUp{302325},
      BlockRead{0x10000, 8192, 8192, 65536},
      RetryAttempt{RetryAttempt::Unit::Block, 0x12000, "", 19, 2, 3},
      RetryAttempt{RetryAttempt::Unit::NandFile, 0, "/user/sms.dat", 30, 3, 3},
      SectorErase{5, 0x50000, 65536, SectorState::Failed, 65536, 131072},
      NandFile{.name = "/user/a.dat", .position = 1, .count = 4, .ended = true, .ok = true, .bytes = 12,
               .listed = true},
      OperationFinished{},
  });
  EXPECT_EQ(text,
            "{\"event\": \"waiting\", \"timeout\": 25}\n"
            "{\"event\": \"booted\", \"flash_id\": \"89:18\"}\n"
            "{\"event\": \"link\", \"rate\": 302325}\n"
            "{\"event\": \"block\", \"offset\": 65536, \"bytes\": 8192, \"done\": 8192, \"total\": 65536}\n"
            "{\"event\": \"retry\", \"unit\": \"block\", \"offset\": 73728, \"code\": 19, \"attempt\": 2, "
            "\"tries\": 3}\n"
            "{\"event\": \"retry\", \"unit\": \"file\", \"name\": \"/user/sms.dat\", \"code\": 30, \"attempt\": 3, "
            "\"tries\": 3}\n"
            "{\"event\": \"sector\", \"sector\": 5, \"offset\": 327680, \"bytes\": 65536, \"state\": \"failed\", "
            "\"done\": 65536, \"total\": 131072}\n"
            "{\"event\": \"file\", \"name\": \"/user/a.dat\", \"state\": \"done\", \"position\": 1, \"count\": 4, "
            "\"bytes\": 12}\n"
            "{\"event\": \"result\", \"kind\": 8, \"code\": 19, \"message\": \"a \\\"quoted\\\"\\ttext\"}\n");
}

TEST(EventLines, AHandsetNameThatIsNotUtf8IsReplacedNotRefused) {
  // 0xFF cannot appear in UTF-8, so it becomes U+FFFD, bytes EF BF BD. A NandFile with only a name
  // reports the state started.
  const Json line = EventJson(NandFile{.name = std::string("bad\xff") + "name"});
  EXPECT_EQ(OneLineJson(line), "{\"event\": \"file\", \"name\": \"bad\xEF\xBF\xBDname\", \"state\": \"started\"}");
}

TEST(RunSummaryLines, RetriesAndFilesAreCountedFromTheEvents) {
  // A run record for the all-files dump, which appends to its output file.
  RunRecord run;
  run.what = OperationKind::NandAllFiles;
  run.folder = "/w";
  run.outputFile = "TFS_Files.txt";
  run.appends = true;
  {
    // The recorder hears the four announced events only while the scope stands; afterwards the
    // record is fed directly through note().
    RunRecorder recorder(run);
    const ListenerScope listening(&recorder);
    Announce(NandFile{.name = "/a", .position = 0, .count = 3, .listed = true});
    // The one retry, for /a; both summaries below report it.
    Announce(RetryAttempt{RetryAttempt::Unit::NandFile, 0, "/a", 30, 2, 3});
    Announce(NandFile{.name = "/a", .position = 0, .count = 3, .ended = true, .ok = true, .listed = true});
    Announce(NandFile{.name = "/b", .position = 1, .count = 3, .listed = true});
  }
  run.bytesWritten = 100;
  run.startMs = 0;
  // A stop at 2250 ms with only /a ended gives "stopped after 1 of 3 files". 2250 ms prints as 2.2
  // s in the text and as 2.25 in the JSON keys.
  run.note(OperationFinished{{RESULT_STOPPED, 0}}, 2250);
  EXPECT_EQ(SummaryLine(run),
            "dump-nand-all: stopped after 1 of 3 files; 100 bytes were kept in /w/TFS_Files.txt (2.2 s, 1 retry).");
  // Ending /b and /c through note() and then finishing without error turns the same record into
  // the completed "3 files" line.
  run.note(NandFile{.name = "/b", .position = 1, .count = 3, .ended = true, .ok = true, .listed = true}, 2000);
  run.note(NandFile{.name = "/c", .position = 2, .count = 3, .ended = true, .ok = true, .listed = true}, 2100);
  run.note(OperationFinished{}, 2250);
  EXPECT_EQ(SummaryLine(run), "dump-nand-all: 3 files, 100 bytes appended to /w/TFS_Files.txt in 2.2 s, 1 retry.");
  // range is null because this run has no sector range.
  const Json keys = SummaryJson(run);
  EXPECT_EQ(OneLineJson(keys),
            "{\"operation\": \"dump-nand-all\", \"file\": \"/w/TFS_Files.txt\", \"bytes\": 100, \"seconds\": 2.25, "
            "\"range\": null, \"retries\": 1}");
}

TEST(RunSummaryLines, AnEraseNamesItsSectorsAndAddresses) {
  RunRecord run;
  run.what = OperationKind::NorErase;
  // With a range, the line names sectors 127..128 together with their flash offsets and their
  // addresses.
  run.hasRange = true;
  run.startSector = 127;
  run.endSector = 128;
  run.bytesWritten = 16384;
  run.note(OperationFinished{}, 500);
  // 0x7F0000..0x7F3FFF is 16384 bytes, two 8192-byte sectors. Each address is the offset plus
  // kFlashBase: 0x7F0000 + 0x02000000 = 0x027F0000.
  EXPECT_EQ(SummaryLine(run),
            "erase-nor: sectors 127..128 (flash 0x7F0000..0x7F3FFF, address 0x027F0000..0x027F3FFF) erased, 16384 "
            "bytes in 0.5 s, no retries.");
  // A failing finish with nothing recorded as erased gives the line about failing before any
  // sector.
  run.note(OperationFinished{{RESULT_COMMAND_ERROR, 13}}, 500);
  EXPECT_EQ(SummaryLine(run), "erase-nor: failed before any sector was erased (0.5 s, no retries).");
  EXPECT_EQ(SummaryJson(run)["range"]["address"], kFlashBase + SectorOffset(127));
}

TEST(EraseQuestion, OnlyAYesGoesOn) {
  // Blanks around the word and its case are ignored, but "yess" and "y y" show the word must be
  // exactly y or yes.
  for (const char* yes : {"y", "Y", "yes", " YES \n"}) EXPECT_TRUE(IsYes(yes)) << yes;
  for (const char* no : {"", "n", "no", "yess", "y y"}) EXPECT_FALSE(IsYes(no)) << no;
  // Sectors 0..267 span 0xFFC000 bytes, which is 16368 KiB, so the question leaves out sectors 268
  // and 269.
  EXPECT_EQ(EraseQuestion(0, 267),
            "Erase NOR sectors 0..267 (flash 0x000000..0xFFBFFF, address 0x02000000..0x02FFBFFF, 16368 KiB) of the "
            "handset? What they hold is lost.");
}

TEST(CommandNames, TheCommandWordSkipsOptionsAndTheirValues) {
  // --device and -p take a value, which is skipped, while --json takes none. The first other word
  // is the command, even if misspelled.
  EXPECT_EQ(CommandWord({"--device", "/dev/x", "-p", "4", "--json", "dump-nr", "--start", "1"}), "dump-nr");
  // With no command word the result is empty.
  EXPECT_EQ(CommandWord({"--json"}), "");
  const std::vector<std::string> names{"dump-nor", "dump-nand-all", "erase-nor", "ports"};
  // A dropped letter, a missing s and a missing suffix each lead to the intended command.
  EXPECT_EQ(NearestName("dump-nr", names), "dump-nor");
  EXPECT_EQ(NearestName("port", names), "ports");
  EXPECT_EQ(NearestName("erase", names), "erase-nor");
}

}  // namespace
