// --timing: monotonic timestamps of an operation's phases on stderr, for the
// line-rate benchmark. A serial driver wrapped around the system one notes
// when bytes go and come; nothing of the protocol code changes.
#pragma once

#include <cstdio>

// Wraps every port opened from now on.
void InstallPhaseTiming();
void MarkBootStart();
void MarkBootEnd();
// Lines "timing: <phase> <seconds> ..." for the phases that were reached,
// and the program's peak resident memory.
void PrintPhaseTiming(std::FILE* out);
