// The device behind a COM number, from the back end's port listing, as the
// main panel shows it beside the port control, with a mark when this user
// cannot open it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/ui.h"

// "COM5 — /dev/ttyUSB0, FTDI FT232R", "COM4 — /dev/ttyS3  (no such device)".
std::string PortDeviceText(int port);
// Every COM number the listing knows, with its text, in the listing's order.
std::vector<std::pair<int, std::string>> PortChoices();
// The entries of the Ports button: each port's number and text, or one
// that cannot be chosen when the machine has none.
std::vector<MenuEntry> PortMenuEntries();
// Writes the text of the context's port beside the port control.
void ShowPortDevice();
