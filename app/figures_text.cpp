/*
 * Turns an operation's RunRecord and the caller's millisecond clock into the words the window
 * shows. Small formatters give sizes in binary units, rates, durations and handset addresses;
 * SectorRangeText composes three of them. FiguresLine picks one of four forms: NAND format, bytes
 * done of a known total, file position, or the boot stage from StageLine. It then appends the last
 * retry when one is under way.
 */
#include "app/figures_text.h"

#include "base/flash_map.h"
#include "base/text_format.h"
#include "cmd/command_codes.h"

namespace {

// Binary units: a KiB is 1024 bytes and a MiB is 1024 KiB.
constexpr double kKiB = 1024.0;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr int64_t kMsPerSecond = 1000;
// The rate is not worth telling until the work has run this long.
constexpr int64_t kRateSettleMs = 500;

double SecondsSince(int64_t fromMs, int64_t nowMs) {
  return static_cast<double>(nowMs - fromMs) / static_cast<double>(kMsPerSecond);
}

// A block retry is named by its handset address (kFlashBase plus its offset), a file retry by its
// name. CMD_CHECKSUM is spelled out and any other code is given as a number, e.g. "retry 2 of 5,
// file x (error 7)".
std::string RetryText(const RetryAttempt& retry) {
  const std::string what = retry.unit == RetryAttempt::Unit::Block
                               ? Format("block at 0x%08X", kFlashBase + retry.offset)
                               : "file " + retry.name;
  const std::string why =
      retry.code == CMD_CHECKSUM ? "checksum error" : Format("error %d", retry.code);
  return Format("retry %d of %d, ", retry.attempt, retry.tries) + what + " (" + why + ")";
}

}  // namespace

// Scans down from kLastSector and returns the first sector whose start is at or below the offset,
// so it relies on SectorOffset rising with the sector number. Any offset below sector 1's start
// falls through to sector 0.
int32_t SectorHolding(uint32_t offset) {
  for (int32_t sector = kLastSector; sector > 0; --sector) {
    if (SectorOffset(sector) <= offset) return sector;
  }
  return 0;
}

// Whole bytes below 1024, rounded KiB below one MiB, and one decimal of MiB above that: 393216
// gives "384 KiB" and 1572864 gives "1.5 MiB".
std::string SizeText(uint64_t bytes) {
  if (bytes >= static_cast<uint64_t>(kMiB)) {
    return Format("%.1f MiB", static_cast<double>(bytes) / kMiB);
  }
  if (bytes >= static_cast<uint64_t>(kKiB)) {
    return Format("%.0f KiB", static_cast<double>(bytes) / kKiB);
  }
  return Format("%llu bytes", static_cast<unsigned long long>(bytes));
}

// Any rate under one MiB/s is given in KiB/s, however small: 512 bytes/s gives "0.5 KiB/s".
std::string RateText(double bytesPerSecond) {
  if (bytesPerSecond >= kMiB) return Format("%.1f MiB/s", bytesPerSecond / kMiB);
  return Format("%.1f KiB/s", bytesPerSecond / kKiB);
}

// Rounds to the nearest second and treats negatives as zero. Hours appear only when non-zero:
// 750.2 gives "12:30" and 3723.4 gives "1:02:03".
std::string DurationText(double seconds) {
  const long total = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
  const long h = total / 3600;
  const long m = (total / 60) % 60;
  const long s = total % 60;
  return h > 0 ? Format("%ld:%02ld:%02ld", h, m, s) : Format("%ld:%02ld", m, s);
}

// toOffset is exclusive, so the last address shown is one below it. Both ends are moved by
// kFlashBase into handset addresses.
std::string FlashRangeText(uint32_t fromOffset, uint32_t toOffset) {
  return Format("0x%08X to 0x%08X", kFlashBase + fromOffset, kFlashBase + toOffset - 1);
}

std::string SectorsText(int32_t first, int32_t last) {
  return first == last ? Format("sector %d", first) : Format("sectors %d to %d", first, last);
}

std::string SectorRangeText(int32_t first, int32_t last) {
  const uint32_t from = SectorOffset(first);
  // The exclusive end is the start of the last sector plus that sector's size. This handles
  // sectors of differing sizes, and to - from is the byte count shown.
  const uint32_t to = SectorOffset(last) + SectorBytes(last);
  return SectorsText(first, last) + ", flash " + FlashRangeText(from, to) + ", " +
         SizeText(to - from);
}

// Checks stages from the latest backwards, so a later stage hides earlier ones: a known rate means
// the link is up, even if identification data is also set. A negative waitStartMs means waiting
// has not begun.
std::string StageLine(const RunRecord& run, int64_t nowMs) {
  if (run.rate > 0) return Format("Link up at %d bit/s", run.rate);
  if (run.identified) {
    return Format("Handset identified: flash 0x%02X 0x%02X", run.manufacturerId, run.deviceId);
  }
  if (run.bootstrapTotal > 0) {
    return Format("Handset answered; sending the bootstrap: %u of %u bytes", run.bootstrapSent,
                  run.bootstrapTotal);
  }
  if (run.answered) return "Handset answered";
  if (run.waitStartMs >= 0) {
    const double left = run.waitSeconds - SecondsSince(run.waitStartMs, nowMs);
    // The countdown rounds up so it reaches 0 only when time is out: 17.2 s left shows 18, and an
    // overrun shows 0.
    return Format("Waiting for the handset: %d s left", left > 0 ? static_cast<int>(left + 0.999) : 0);
  }
  return "Opening the port";
}

std::string FiguresLine(const RunRecord& run, int64_t nowMs) {
  std::string line;
  if (run.what == OperationKind::NandFormat) {
    // A NAND format has no byte total, so it shows the boot stage until the link is up and a fixed
    // phrase after that.
    line = run.rate > 0 ? "Formatting the NAND volume" : StageLine(run, nowMs);
  } else if (run.total > 0) {
    line = SizeText(run.done) + " of " + SizeText(run.total);
    // The rate is timed from link-up when that is known, so boot time does not drag it down.
    // Otherwise it is timed from the start.
    const int64_t since = run.linkUpMs >= 0 ? run.linkUpMs : run.startMs;
    // Needs done > 0, so the rate used as a divisor is non-zero, and at least kRateSettleMs
    // elapsed. Example: 3145728 of 6291456 bytes after 100 s gives 31457.28 B/s, shown as "30.7
    // KiB/s   1:40 left".
    if (run.done > 0 && nowMs - since >= kRateSettleMs) {
      const double rate = static_cast<double>(run.done) / SecondsSince(since, nowMs);
      line += "   " + RateText(rate) + "   " +
              DurationText(static_cast<double>(run.total - run.done) / rate) + " left";
    }
    // An erase reports the sector it holds. A dump derives its sector from the last byte received,
    // nextOffset - 1, but only once any block has arrived.
    if (run.what == OperationKind::NorErase && run.sector >= 0) {
      line += Format("   sector %d", run.sector);
    } else if (run.what == OperationKind::NorDump && run.anyBlock) {
      line += Format("   sector %d", SectorHolding(run.nextOffset - 1));
    }
  } else if (run.filePosition >= 0) {
    // While no file is current, the name falls back to the last file listed, if any. The position
    // is zero-based and is shown one-based.
    const std::string name = run.currentFile.empty() && !run.files.empty() ? run.files.back().name
                                                                           : run.currentFile;
    line = Format("File %d of %d: ", run.filePosition + 1, run.fileCount) + name;
  } else {
    line = StageLine(run, nowMs);
  }
  // The retry note is appended whichever form was chosen above.
  if (run.retrying) line += "   " + RetryText(run.lastRetry);
  return line;
}
