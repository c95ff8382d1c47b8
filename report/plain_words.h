// Plain words for a result: a second line, shown after the operator's own
// text, that names the cause and the remedy with what is known about the run
// (the device actually opened, the folder and files, the block or NAND file
// the operation was at). The window and the command-line tool show the same
// line; neither is named here.
#pragma once

#include <cstdint>
#include <string>

#include "base/events.h"
#include "base/result.h"
#include "platform/device_access.h"

// What a front end knows about the run besides its result record.
struct RunFacts {
  std::string device;      // the device the port was opened as, e.g. /dev/ttyUSB0
  std::string folder;      // where the tool reads and writes its files; empty: the current directory
  std::string outputFile;  // the file the operation writes, or empty
  // The NOR dump: where its range starts and the last block that reached the file.
  bool norDump = false;
  uint32_t rangeOffset = 0;  // flash offset of the first block of the range
  bool blockWritten = false;
  uint32_t lastBlockOffset = 0;
  uint32_t blockBytes = 0;
  uint64_t bytesWritten = 0;
  // The NAND file the operation was at.
  std::string nandFile;
  int32_t nandIndex = -1;     // its place in the fixed NAND file table, or -1
  int32_t nandPosition = -1;  // its place in the all-files list, or -1
  int32_t nandCount = 0;
  // The NOR erase: the sector it was at, and the first that failed.
  int32_t sector = -1;
  uint32_t sectorOffset = 0;
  int32_t failedSector = -1;
  uint32_t failedOffset = 0;
};

// Keeps RunFacts up to date from the operation events; the front end fills
// in the rest (device, folder, files, table index) before the run.
class RunFactsRecorder : public OperationObserver {
 public:
  explicit RunFactsRecorder(RunFacts& facts) : facts_(facts) {}
  void onEvent(const OperationEvent& event) override;

 private:
  RunFacts& facts_;
};

// The second line for `result`, or empty when the operator's text says all
// there is (a success, a stop).
std::string PlainWords(const DownloadResult& result, const RunFacts& facts);

// Why this user may not open `device` and what helps: joining its group
// only when that group may read and write it.
std::string DeniedWords(const std::string& device, const DeviceAccess& access);
// The same in a few words, for a list of ports: "this user may not open it",
// with ": join the dialout group" only when that would help.
std::string DeniedNote(const DeviceAccess& access);

// The second line for a description file that did not load with `code`
// (the flash.txt or tfs.cfg family); `path` is the file that was read.
std::string FlashFilePlainWords(int32_t code, const std::string& path);
std::string TfsFilePlainWords(int32_t code, const std::string& path);
