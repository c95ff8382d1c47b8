// The serial devices as the window offers them: each with the words a
// technician knows it by, and the identity by which a USB adapter is found
// again when it comes back under another name (/dev/ttyUSB0 replugged
// as /dev/ttyUSB1, COM3 as COM5).
#pragma once

#include <string>
#include <vector>

#include "platform/serial_ports.h"

// A USB adapter's identity: its vendor and product ids with its serial
// number ("usb 0403:6001 serial A10K2X7B"), or, for an adapter without one,
// with its maker's and product's strings (the same kind of adapter). Empty
// for a port without a USB identity (a built-in port, a device named by a
// variable).
std::string AdapterIdentity(const SerialPortInfo& port);

// What a USB adapter says it is: "FTDI FT232R USB UART, serial A10K2X7B";
// empty for a port without a USB identity.
std::string AdapterWords(const SerialPortInfo& port);

// "/dev/ttyUSB0 — FTDI FT232R USB UART, serial A10K2X7B",
// "/dev/ttyS0 (COM1) — built-in port", "USB Serial Port (COM3) — FTDI ...",
// with a mark when it is missing or this user may not open it.
std::string DeviceText(const SerialPortInfo& port);

// The device of `devices` that a remembered choice names: the one with
// `identity` (of several alike, the one at `device`, else the first), else
// the one at `device` when the choice had no identity; nullptr when none is
// there.
const SerialPortInfo* FindRememberedDevice(const std::vector<SerialPortInfo>& devices,
                                           const std::string& identity, const std::string& device);
