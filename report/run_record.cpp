/*
 * Builds a RunRecord around one run. PlanRunRecord fills in what runs and where, and measures the
 * output's current length. During the run, RunRecorder stamps each event with the clock and hands
 * it to note, which uses std::visit to pick the matching Noting overload. After the run returns,
 * NoteRunOutput measures the output again to set bytesWritten. Both measurements go through
 * OutputPath, so the folder and outputFile fixed in the plan must not change in between.
 * RangeBytes, RunSeconds and FilesReceived derive figures from the finished record.
 */
#include "report/run_record.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/flash_map.h"
#include "cmd/nand_file_table.h"
#include "cmd/nand_files.h"
#include "cmd/pc_file_name.h"
#include "ops/dump_options.h"
#include "platform/clock.h"

namespace {

constexpr double kMsPerSecond = 1000.0;

// One overload per event, so that a new event fails to build until the
// record says what it keeps of it.
struct Noting {
  RunRecord& run;
  int64_t nowMs;

  void operator()(const WaitingForHandset& e) const {
    run.waitStartMs = nowMs;
    run.waitSeconds = e.timeoutSeconds;
  }
  void operator()(const HandsetAnswered&) const { run.answered = true; }
  void operator()(const BootstrapSent& e) const {
    run.bootstrapSent = e.sent;
    run.bootstrapTotal = e.total;
  }
  // The identity that follows at once tells the same and more.
  void operator()(const BootstrapRunning&) const {}
  void operator()(const HandsetIdentified& e) const {
    run.identified = true;
    run.manufacturerId = e.manufacturerId;
    run.deviceId = e.deviceId;
  }
  void operator()(const LinkUp& e) const {
    run.rate = e.rate;
    run.linkUpMs = nowMs;
  }
  void operator()(const BlockRead& e) const {
    // firstOffset comes only from the first block, and nextOffset follows the latest one. Blocks
    // at 0x0 and 0x1000, each 0x1000 bytes long, give the range [0x0, 0x2000).
    if (!run.anyBlock) run.firstOffset = e.offset;
    run.anyBlock = true;
    run.nextOffset = e.offset + e.bytes;
    run.done = e.done;
    run.total = e.total;
    // A block that arrives ends any retry in progress; `retries` keeps its count for the summary.
    run.retrying = false;
  }
  void operator()(const RetryAttempt& e) const {
    ++run.retries;
    run.retrying = true;
    run.lastRetry = e;
  }
  void operator()(const SectorErase& e) const {
    run.sector = e.sector;
    run.sectorOffset = e.offset;
    run.sectorState = e.state;
    run.done = e.done;
    run.total = e.total;
    // An Erasing event only names the sector in hand; the ended, erased and failed markers change
    // only once a sector finishes.
    if (e.state == SectorState::Erasing) return;
    run.lastEnded = e.sector;
    if (e.state == SectorState::Erased) {
      // -1 means none yet: firstErased keeps the first sector erased, while lastErased moves on
      // with each one.
      if (run.firstErased < 0) run.firstErased = e.sector;
      run.lastErased = e.sector;
    } else if (run.firstFailed < 0) {
      run.firstFailed = e.sector;
      run.firstFailedOffset = e.offset;
    }
  }
  void operator()(const NandFile& e) const {
    run.nandFile = e.name;
    run.filePosition = e.position;
    run.fileCount = e.count;
    // Once any event says the files are listed, the flag stays set.
    run.listedFiles = run.listedFiles || e.listed;
    run.retrying = false;
    if (e.ended) {
      // An ended file joins `files` with its size and outcome, and nothing is in hand any more.
      // Otherwise this file becomes the one in hand.
      run.files.push_back({e.name, e.bytes, e.ok});
      run.currentFile.clear();
    } else {
      run.currentFile = e.name;
    }
  }
  // The operator reads it; what the run did is told by the other events.
  void operator()(const PopupRaised&) const {}
  void operator()(const OperationFinished& e) const {
    run.finished = true;
    run.result = e.result;
    run.endMs = nowMs;
  }
};

uint64_t FileBytes(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  // A missing or unreadable file measures 0, so a dump into a new file counts its growth from
  // zero.
  return error ? 0 : static_cast<uint64_t>(size);
}

// The PC file `what` writes, by its bare name, or empty.
std::string OutputFileOf(OperationKind what, const DownloadContext& context) {
  switch (what) {
    case OperationKind::NorDump:
      return sg_DumpOptions.output;
    case OperationKind::NandFile:
      // An index outside the table gives no output file instead of indexing DUMPFileNumber.
      if (context.v_NandFileIndex < 0 || context.v_NandFileIndex >= kNandFileCount) return "";
      return DUMPFileNumber[static_cast<size_t>(context.v_NandFileIndex)];
    case OperationKind::NandPathFile: {
      std::string name;
      // Empty when no PC name can be made from the NAND path.
      return PcFileNameFromPath(context.v_NandPath, context.v_NandPathLength, name) ? name : std::string();
    }
    case OperationKind::NandAllFiles:
      return kAllFilesPcName;
    case OperationKind::NorErase:
    case OperationKind::NandFormat:
      return "";
  }
  // Reached only by a value outside the listed enumerators.
  return "";
}

}  // namespace

void RunRecord::note(const OperationEvent& event, int64_t nowMs) { std::visit(Noting{*this, nowMs}, event); }

RunRecord PlanRunRecord(OperationKind what, const DownloadContext& context, const std::string& device,
                        const std::string& folder, int64_t nowMs) {
  RunRecord run;
  run.what = what;
  run.device = device;
  run.folder = folder;
  run.startMs = nowMs;
  run.outputFile = OutputFileOf(what, context);
  // Only these two outputs are added to; for them, bytesWritten is the growth of the file.
  run.appends = what == OperationKind::NorDump || what == OperationKind::NandAllFiles;
  if (what == OperationKind::NorDump) {
    run.hasRange = true;
    run.startSector = context.v_DumpStartSector;
    run.endSector = context.v_DumpEndSector;
  } else if (what == OperationKind::NorErase) {
    run.hasRange = true;
    run.startSector = context.v_EraseStartSector;
    run.endSector = context.v_EraseEndSector;
  } else if (what == OperationKind::NandFile) {
    run.nandIndex = context.v_NandFileIndex;
    run.nandFile = OutputFileOf(what, context);
  } else if (what == OperationKind::NandPathFile) {
    const size_t length = strnlen(context.v_NandPath, sizeof context.v_NandPath);
    // Copies up to the first NUL inside the array or up to v_NandPathLength, whichever is shorter.
    // "a/b" with a length of 10 keeps 3 characters.
    run.nandFile.assign(context.v_NandPath, length < context.v_NandPathLength ? length : context.v_NandPathLength);
  }
  // Measured before the run starts, so that NoteRunOutput can take the difference afterwards.
  if (!run.outputFile.empty()) run.outputBytesBefore = FileBytes(OutputPath(run));
  return run;
}

void NoteRunOutput(RunRecord& run) {
  if (run.what == OperationKind::NorErase) {
    // An erase writes no file; its figure is the bytes of the whole range, and only when the
    // result is RESULT_OK.
    run.bytesWritten = run.result.kind == RESULT_OK ? RangeBytes(run) : 0;
    return;
  }
  if (run.outputFile.empty()) {
    run.bytesWritten = 0;
    return;
  }
  const uint64_t after = FileBytes(OutputPath(run));
  if (run.appends) {
    // Counts growth only, so a file that shrank counts 0. A length of 4096 before and 12288 after
    // gives 8192.
    run.bytesWritten = after > run.outputBytesBefore ? after - run.outputBytesBefore : 0;
  } else {
    // A replaced output counts its full length, but only when the run ended well.
    run.bytesWritten = run.result.kind == RESULT_OK ? after : 0;
  }
}

uint32_t RangeBytes(const RunRecord& run) {
  // Runs from the start of startSector to the end of endSector. With sectors of 0x10000 bytes at
  // 0x10000 and 0x20000, the result is 0x20000 + 0x10000 - 0x10000 = 0x20000.
  return SectorOffset(run.endSector) + SectorBytes(run.endSector) - SectorOffset(run.startSector);
}

std::string OutputPath(const RunRecord& run) {
  if (run.outputFile.empty()) return "";
  // An empty folder joins to the bare name, which is then relative to the current directory.
  return (std::filesystem::path(run.folder) / run.outputFile).string();
}

double RunSeconds(const RunRecord& run) {
  // endMs is -1 until OperationFinished arrives, and the start is then used as the end, giving 0.
  const int64_t end = run.endMs >= 0 ? run.endMs : run.startMs;
  return static_cast<double>(end - run.startMs) / kMsPerSecond;
}

int32_t FilesReceived(const RunRecord& run) {
  int32_t received = 0;
  for (const RunRecord::File& file : run.files) received += file.ok ? 1 : 0;
  return received;
}

// Each event is timed by the clock at the moment it arrives.
void RunRecorder::onEvent(const OperationEvent& event) { run_.note(event, ClockNowMs()); }
