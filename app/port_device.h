// The device behind a COM number, as the main panel shows it beside the
// port control, with a mark when it cannot be opened.
#pragma once

#include <string>

// "COM4 — /dev/ttyS3", "COM5 — /dev/ttyUSB0 (no such device)".
std::string PortDeviceText(int port);
// Writes the text of the context's port beside the port control.
void ShowPortDevice();
