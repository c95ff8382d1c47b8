// Milliseconds of a monotonic clock. Tests replace it with the scripted
// port's virtual clock, so that a 25 s time-out costs them nothing.
#pragma once

#include <cstdint>

using ClockSource = int64_t (*)();

int64_t ClockNowMs();
// nullptr restores the steady clock.
void InstallClock(ClockSource source);
