// A request to stop the running operation at its next block boundary
// (Ctrl-C in the terminal). The window never raises it.
#pragma once

void RequestStop();
bool StopRequested();
void ClearStopRequest();
