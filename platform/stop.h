// A request to stop the running operation at its next block boundary: Ctrl-C
// or another stop signal in the terminal, the Stop button in the window.
// Waiting serial reads see it too and end at once.
#pragma once

void RequestStop(int signalNumber = 0);  // 0: a request that came from no signal (the window's Stop)
bool StopRequested();
int StopSignal();  // the signal of the first request, or 0
void ClearStopRequest();
