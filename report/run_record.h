// The one record of a run, built from its operation events: what ran, on
// which device, in which folder, into which output, how far it got (the
// boot's stage, the block, sector or file reached, the retries), how long it
// took and how it ended. The window draws its figures, its log and its result
// details from it, the command-line tool its summary, and both their plain
// words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/events.h"
#include "ops/run_operation.h"

struct RunRecord {
  struct File {
    std::string name;
    uint32_t bytes = 0;
    bool ok = false;
  };

  // What runs and where, set before the run (PlanRunRecord).
  OperationKind what = OperationKind::NorDump;
  std::string device;      // the device the port is opened as, e.g. /dev/ttyUSB0
  std::string folder;      // where the tool reads and writes its files; empty: the current directory
  std::string outputFile;  // the PC file the run writes, by its bare name, or empty
  bool appends = false;    // dump.txt and TFS_Files.txt are added to; the other outputs replaced
  uint64_t outputBytesBefore = 0;  // the output's length before the run
  // A NOR dump or erase: sectors startSector..endSector.
  bool hasRange = false;
  int32_t startSector = 0;
  int32_t endSector = 0;
  // The NAND file asked for (its table index, or -1), then the one the run was at.
  int32_t nandIndex = -1;
  std::string nandFile;

  int64_t startMs = 0;
  int64_t endMs = -1;

  // The boot.
  int64_t waitStartMs = -1;
  int32_t waitSeconds = 0;
  bool answered = false;
  uint32_t bootstrapSent = 0;
  uint32_t bootstrapTotal = 0;
  bool identified = false;
  uint8_t manufacturerId = 0;
  uint8_t deviceId = 0;
  int32_t rate = 0;  // bit/s once the link is up, else 0
  int64_t linkUpMs = -1;

  // Bytes of the operation (a NOR dump's blocks, counting those a resumed
  // dump kept, or an erase's sectors).
  uint64_t done = 0;
  uint64_t total = 0;
  // This run appended flash offsets [firstOffset, nextOffset) to its output.
  bool anyBlock = false;
  uint32_t firstOffset = 0;
  uint32_t nextOffset = 0;

  // A NOR erase: the sector in hand, the ones erased, the last that ended
  // (erased or failed) and the first that failed.
  int32_t sector = -1;
  uint32_t sectorOffset = 0;
  SectorState sectorState = SectorState::Erasing;
  int32_t firstErased = -1;
  int32_t lastErased = -1;
  int32_t lastEnded = -1;
  int32_t firstFailed = -1;
  uint32_t firstFailedOffset = 0;

  // NAND files: those ended so far, the one in hand and its place.
  std::vector<File> files;
  std::string currentFile;
  int32_t filePosition = -1;
  int32_t fileCount = 0;
  bool listedFiles = false;  // the files of the file-system description

  int32_t retries = 0;
  bool retrying = false;
  RetryAttempt lastRetry;

  bool finished = false;
  DownloadResult result;
  // What the run wrote to its output (an erase: the bytes of its range, when
  // it ended well); known once NoteRunOutput has measured it.
  uint64_t bytesWritten = 0;

  // Takes in one event; `nowMs` is the clock at its arrival.
  void note(const OperationEvent& event, int64_t nowMs);
};

// The record of a run of `what` about to start on `context`, opened as
// `device`, in `folder` (empty: the current directory), at `nowMs`: its
// range, the NAND file asked for, its output and that output's length now.
RunRecord PlanRunRecord(OperationKind what, const DownloadContext& context, const std::string& device,
                        const std::string& folder, int64_t nowMs);

// Once the run has returned: what it wrote, from its output's length now.
void NoteRunOutput(RunRecord& run);

// The bytes of the run's sector range.
uint32_t RangeBytes(const RunRecord& run);
// The run's output with its folder, or empty.
std::string OutputPath(const RunRecord& run);
// The seconds from the start of the run to its end (0 before it ended).
double RunSeconds(const RunRecord& run);
// NAND files that reached the PC.
int32_t FilesReceived(const RunRecord& run);

// Keeps a record up to date from the operation events, each timed by the clock.
class RunRecorder : public OperationObserver {
 public:
  explicit RunRecorder(RunRecord& run) : run_(run) {}
  void onEvent(const OperationEvent& event) override;

 private:
  RunRecord& run_;
};
