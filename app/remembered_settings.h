// The port (its number and the device chosen), the speed and the last
// ranges, kept between runs of the window
// in the user's settings (the face's store: QSettings on Qt, "Tavrel" / "Tavrel Dumper").
#pragma once

// Puts the kept values into the download context and onto the main panel;
// values out of range are left at the defaults.
void RestoreRememberedSettings();
// Keeps the context's port, the device chosen, the speed and the ranges
// for the next run.
void RememberSettings();
