// A request to stop the running operation: Ctrl-C, SIGTERM or SIGHUP in the
// terminal, the window's Stop button. The serial layer's waits return at once
// once it is raised, and the sequences end at their next block, sector or
// file boundary.
#pragma once

// `signalNumber` is the signal that asked, or 0 for a request from no signal.
void RequestStop(int signalNumber = 0);
bool StopRequested();
// The signal of the first request, or 0.
int StopSignal();
void ClearStopRequest();
