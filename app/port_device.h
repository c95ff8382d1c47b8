// The main panel's device list and the COM number beside it: what the
// operator chooses, what the boot then opens, and the choice kept between
// runs. A device without a COM name of its own (/dev/ttyUSB0) is put behind
// the number shown, as dumper-cli's --device does; an adapter is kept by
// its identity, so that it is found again under another name.
#pragma once

#include <string>
#include <vector>

#include "app/ui.h"
#include "platform/serial_ports.h"

// The entry of the device list that stands for "the COM number below".
inline constexpr int kByComNumberEntry = 0;

// The list's entries: every device found, the chosen one when it is not
// there, then the entry for choosing by COM number.
std::vector<ListEntry> DeviceEntries();
// The operator chose entry `value` of the device list.
void ChooseDeviceEntry(int value);
// The operator typed COM number `port`: the device it opens is the choice.
void ChoosePortNumber(int port);
// Before each operation: a chosen adapter that came back under another
// name is followed there.
void FollowChosenDevice();
// The choice kept from the last run, once the port number is restored.
void RestoreDeviceChoice();
void RememberDeviceChoice();
// Shows the choice on the main panel: the list, the number, and below them
// what a number opens when the choice is by number.
void ShowPortDevice();
// "COM4 — /dev/ttyS3  (no such device)": what a COM number opens.
std::string PortDeviceText(int port);

// Where the device list comes from: ListSerialPorts unless a test says.
using PortListing = std::vector<SerialPortInfo> (*)();
void UsePortListing(PortListing listing);
// Forgets the choice and gives back a number a device was put behind (tests).
void ResetDeviceChoice();
