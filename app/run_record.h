// What the window learns of the running operation from its events: enough to
// draw its figures while it runs and to say afterwards what happened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/events.h"
#include "ops/run_operation.h"

struct RunRecord {
  struct File {
    std::string name;
    uint32_t bytes = 0;
    bool ok = false;
  };

  OperationKind what = OperationKind::NorDump;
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

  // Bytes of the operation (a NOR dump's blocks, an erase's sectors).
  uint64_t done = 0;
  uint64_t total = 0;
  // A NOR dump keeps flash offsets [firstOffset, nextOffset) in its file.
  bool anyBlock = false;
  uint32_t firstOffset = 0;
  uint32_t nextOffset = 0;

  // A NOR erase: the sector now in hand and the ones erased so far.
  int32_t sector = -1;
  uint32_t sectorOffset = 0;
  SectorState sectorState = SectorState::Erasing;
  int32_t firstErased = -1;
  int32_t lastErased = -1;

  // NAND files: those ended so far, and the one in hand.
  std::vector<File> files;
  std::string currentFile;
  int32_t filePosition = -1;
  int32_t fileCount = 0;

  int32_t retries = 0;
  bool retrying = false;
  RetryAttempt lastRetry;

  bool finished = false;
  DownloadResult result;

  // Takes in one event; `nowMs` is the clock at its arrival.
  void note(const OperationEvent& event, int64_t nowMs);
};
