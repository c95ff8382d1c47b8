// The words and figures the window shows about an operation: sizes, rates,
// times, flash ranges, the running figures and the boot's stage.
#pragma once

#include <cstdint>
#include <string>

#include "report/run_record.h"

// "512 bytes", "384 KiB", "1.5 MiB".
std::string SizeText(uint64_t bytes);
// "30.1 KiB/s".
std::string RateText(double bytesPerSecond);
// "0:07", "12:30", "1:02:03".
std::string DurationText(double seconds);
// The NOR sector that holds flash offset `offset`.
int32_t SectorHolding(uint32_t offset);
// Handset addresses of flash offsets [from, to): "0x02000000 to 0x0205FFFF".
std::string FlashRangeText(uint32_t fromOffset, uint32_t toOffset);
// "sector 4", "sectors 2 to 9".
std::string SectorsText(int32_t first, int32_t last);
// Sectors first..last: "sectors 2 to 3, flash 0x02020000 to 0x0203FFFF, 128 KiB".
std::string SectorRangeText(int32_t first, int32_t last);

// Where the boot is: "Waiting for the handset: 18 s left", "Sending the
// bootstrap: 2048 of 8192 bytes", "Link up at 460800 bit/s", ...
std::string StageLine(const RunRecord& run, int64_t nowMs);
// The running figures: bytes done of total, rate, time left, the sector or
// file in hand and the last retry; the boot's stage until the work begins.
std::string FiguresLine(const RunRecord& run, int64_t nowMs);
