// The event pump that long waits run between their short slices, so that a
// window repaints and sees its Stop button during a 25 s wait. Waiting is the
// machine's; what the pump does is the front end's: the window installs its
// toolkit's, the command-line tool none.
#pragma once

#include <functional>

using EventPump = std::function<void()>;

// Installs `pump` (an empty one removes it) and returns the one it replaces,
// so that whoever installed it can put the earlier one back.
EventPump InstallEventPump(EventPump pump);

// Runs the installed pump once, if there is one.
void ProcessSystemEvents();
