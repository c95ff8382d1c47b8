// dump-nor, dump-nand-file, dump-nand-path and dump-nand-all: the four dumps
// of the main panel, each writing the files the window writes.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/operation_commands.h"
#include "cli/operation_runner.h"
#include "cmd/nand_file_table.h"
#include "desc/tfs_description.h"
#include "ops/dump_options.h"
#include "ops/nor_resume.h"
#include "ops/settings_check.h"
#include "report/desc_messages.h"
#include "report/plain_words.h"

namespace {

// Holds dump-nor's options. The defaults come from a fresh DownloadContext, so the command starts
// from the same range the context does.
struct NorRange {
  int start = DownloadContext{}.v_DumpStartSector;
  int end = DownloadContext{}.v_DumpEndSector;
  std::string output = kDefaultDumpFileName;
  bool resume = false;
  bool rangeGiven = false;  // --start or --end on the command line
};

// The index defaults to the context's own. A non-empty name overrides it in DumpNandFile.
struct NandChoice {
  int index = DownloadContext{}.v_NandFileIndex;
  std::string name;
};

// The interrupted dump of the output's resume record, from its first
// missing block. Anything that makes the resume untrue is refused before
// the port opens.
void ResumeNor(const NorRange& range) {
  ResumeRecord record;
  // An empty text means the record agrees with its output. Any text is shown to the operator and
  // ends the command.
  const std::string problem = NorResumeProblem(range.output, &record);
  if (!problem.empty()) RefuseArgument(problem);
  // A range given on the command line must match the record exactly; without --start or --end the
  // record's range is used. Example: a record of 0..269 with --end 100 is refused.
  if (range.rangeGiven && (range.start != record.startSector || range.end != record.endSector)) {
    RefuseArgument("--resume continues sectors " + std::to_string(record.startSector) + " to " +
                   std::to_string(record.endSector) +
                   ", as its record says: give that range or none.");
  }
  NorResume resume;
  // PrepareNorResume works from the same output and the shared context and fills resume, which
  // goes to the runner with the operation.
  const std::string prepared = PrepareNorResume(range.output, sg_DownloadContext, &resume);
  if (!prepared.empty()) RefuseArgument(prepared);
  RunOperationCommand(OperationKind::NorDump, {}, resume);
}

void DumpNor(const NorRange& range) {
  // The output is set before either path is taken, so the runner appends to the same file whether
  // the dump is fresh or resumed.
  sg_DumpOptions.output = range.output;
  if (range.resume) {
    ResumeNor(range);
    return;
  }
  // A fresh dump takes the range as given into the shared context that the runner reads.
  sg_DownloadContext.v_DumpStartSector = range.start;
  sg_DownloadContext.v_DumpEndSector = range.end;
  RunOperationCommand(OperationKind::NorDump);
}

int IndexOfName(const std::string& name) {
  for (int i = 0; i < kNandFileCount; ++i) {
    // The name is matched exactly, case included, against each table entry.
    if (DUMPFileNumber[static_cast<size_t>(i)] == name) return i;
  }
  // No entry matched: the argument is refused here, and no index is returned.
  RefuseArgument("No file named " + name + " in the NAND file table.");
}

void DumpNandFile(const NandChoice& choice) {
  const int index = choice.name.empty() ? choice.index : IndexOfName(choice.name);
  // The check uses kNandSelectableFiles, not kNandFileCount, so a name found past the selectable
  // part of the table is refused as well.
  if (index < 0 || index >= kNandSelectableFiles) {
    RefuseArgument("NAND file index " + std::to_string(index) +
                   " has no selector of its own: choose 0 to " +
                   std::to_string(kNandSelectableFiles - 1) + ".");
  }
  sg_DownloadContext.v_NandFileIndex = index;
  RunOperationCommand(OperationKind::NandFile);
}

void DumpNandPath(const std::string& path) {
  // The path is checked before it is stored, so a refused path never reaches the context.
  if (const char* problem = HandsetPathProblem(path.c_str())) RefuseArgument(problem);
  StoreNandPath(sg_DownloadContext, path.c_str());
  RunOperationCommand(OperationKind::NandPathFile);
}

void DumpNandAll() {
  // Without the list of files there is nothing to dump: a tfs.cfg that does
  // not load ends the command before the boot, with a failure status that a
  // script cannot take for a dump.
  const int32_t status = dwl10_200InitTFSDescription();
  if (status != TFS_DESC_OK) {
    // The text names tfs.cfg by its full path in the current folder.
    const std::string path = (std::filesystem::current_path() / kTfsDescriptionFileName).string();
    RefuseBeforeBoot(status, TfsFileErrorText(status), TfsFilePlainWords(status, path));
  }
  RunOperationCommand(OperationKind::NandAllFiles);
}

}  // namespace

void RegisterDumpCommands(CLI::App& app) {
  // Each command's state is held in a shared_ptr, so it lives on after registration for the
  // callbacks that run after parsing.
  auto range = std::make_shared<NorRange>();
  CLI::App* nor = app.add_subcommand(
      "dump-nor", "Append NOR sectors START..END (0 to 269, inclusive) to dump.txt");
  // The option pointers are kept so the callback can tell whether --start or --end was given or
  // left at its default.
  CLI::Option* start = nor->add_option("--start", range->start, "first sector")->capture_default_str();
  CLI::Option* end = nor->add_option("--end", range->end, "last sector")->capture_default_str();
  nor->add_option("--output", range->output, "append to FILE instead (its resume record: FILE.resume)")
      ->check(NotEmptyValue())
      ->capture_default_str();
  nor->add_flag("--resume", range->resume,
                "continue the interrupted dump of the output's resume record from its first "
                "missing block");
  nor->callback([range, start, end] {
    // count() is the number of times the option appeared, so rangeGiven is known only here, after
    // parsing.
    range->rangeGiven = start->count() > 0 || end->count() > 0;
    DumpNor(*range);
  });
  AddCommandHelp(*nor, "dumper-cli --port COM4 dump-nor --start 0 --end 269");

  auto choice = std::make_shared<NandChoice>();
  CLI::App* file = app.add_subcommand(
      "dump-nand-file", "Dump one file of the fixed NAND file table into the PC file of its name");
  CLI::Option* index = file->add_option("--index", choice->index,
                                        "position in the table, 0 to " +
                                            std::to_string(kNandSelectableFiles - 1))
                           ->capture_default_str();
  CLI::Option* name =
      file->add_option("--name", choice->name, "PC file name in the table, e.g. User_Melody01.txt")
          ->check(NotEmptyValue());
  // --index and --name cannot be given together. With neither, the default index is used.
  index->excludes(name);
  file->callback([choice] { DumpNandFile(*choice); });
  AddCommandHelp(*file, "dumper-cli --port COM4 dump-nand-file --name User_Melody01.txt");

  auto path = std::make_shared<std::string>();
  CLI::App* flex = app.add_subcommand(
      "dump-nand-path", "Dump the NAND file at HANDSET_PATH into the PC file of its last name");
  // required makes the parser refuse the command without a path, before the callback runs.
  flex->add_option("HANDSET_PATH", *path, "e.g. /user/sms.dat (at most 42 characters)")
      ->required();
  flex->callback([path] { DumpNandPath(*path); });
  AddCommandHelp(*flex, "dumper-cli --port COM4 dump-nand-path /user/sms.dat");

  CLI::App* all = app.add_subcommand(
      "dump-nand-all", "Dump every file listed in tfs.cfg, appended to TFS_Files.txt");
  all->callback([] { DumpNandAll(); });
  AddCommandHelp(*all, "dumper-cli --port COM4 dump-nand-all");
}
