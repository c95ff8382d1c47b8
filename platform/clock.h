// Milliseconds of a monotonic clock. Tests replace it with the scripted
// port's virtual clock, so that a 25 s time-out costs them nothing.
#pragma once

#include <cstdint>

using ClockSource = int64_t (*)();

int64_t ClockNowMs();
// nullptr restores the steady clock.
void InstallClock(ClockSource source);

// The local time of day of this machine's wall clock (its own time zone),
// for the timestamps of a log.
struct TimeOfDay {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
TimeOfDay ClockTimeOfDay();
