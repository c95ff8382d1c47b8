/*
 * RunRecord::note folds one operation event into the record, picking the branch at compile time
 * from the event's variant type. Each event type updates only its own fields, and event types not
 * listed leave the record unchanged. Times are taken from the caller's nowMs, so durations are
 * differences between fields such as startMs, linkUpMs and endMs.
 */
#include "app/run_record.h"

#include <type_traits>

void RunRecord::note(const OperationEvent& event, int64_t nowMs) {
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, WaitingForHandset>) {
          waitStartMs = nowMs;
          waitSeconds = e.timeoutSeconds;
        } else if constexpr (std::is_same_v<E, HandsetAnswered>) {
          answered = true;
        } else if constexpr (std::is_same_v<E, BootstrapSent>) {
          bootstrapSent = e.sent;
          bootstrapTotal = e.total;
        } else if constexpr (std::is_same_v<E, HandsetIdentified>) {
          identified = true;
          manufacturerId = e.manufacturerId;
          deviceId = e.deviceId;
        } else if constexpr (std::is_same_v<E, LinkUp>) {
          rate = e.rate;
          linkUpMs = nowMs;
        } else if constexpr (std::is_same_v<E, BlockRead>) {
          // firstOffset is set only by the first block, while nextOffset follows the end of each
          // block, so blocks of 4096 bytes at 0 and 4096 give the range [0, 8192).
          if (!anyBlock) firstOffset = e.offset;
          anyBlock = true;
          nextOffset = e.offset + e.bytes;
          done = e.done;
          total = e.total;
          // Progress clears the retrying flag set by RetryAttempt, so it marks only a retry that
          // has not yet been followed by a block; the retries count is kept.
          retrying = false;
        } else if constexpr (std::is_same_v<E, RetryAttempt>) {
          ++retries;
          retrying = true;
          lastRetry = e;
        } else if constexpr (std::is_same_v<E, SectorErase>) {
          sector = e.sector;
          sectorOffset = e.offset;
          sectorState = e.state;
          done = e.done;
          total = e.total;
          // Only sectors that reach Erased count. firstErased is set once, because it starts at
          // -1, and lastErased follows every one.
          if (e.state == SectorState::Erased) {
            if (firstErased < 0) firstErased = e.sector;
            lastErased = e.sector;
          }
        } else if constexpr (std::is_same_v<E, NandFile>) {
          filePosition = e.position;
          fileCount = e.count;
          retrying = false;
          // An ended file moves into `files` and leaves no file in hand; otherwise the event names
          // the file now in hand, which WhereItEnded reports.
          if (e.ended) {
            files.push_back({e.name, e.bytes, e.ok});
            currentFile.clear();
          } else {
            currentFile = e.name;
          }
        } else if constexpr (std::is_same_v<E, OperationFinished>) {
          finished = true;
          result = e.result;
          // endMs is the arrival time of the finishing event, which also fixes the record's
          // result.
          endMs = nowMs;
        }
      },
      event);
}
