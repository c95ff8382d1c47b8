// Ctrl-C, and on POSIX SIGTERM and SIGHUP, request a stop; a second one ends the program at once.
#pragma once

void InstallStopSignals();
