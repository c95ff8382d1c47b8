// The serial ports of this machine and the COM numbers they answer to. Each
// system's back end provides these.
#pragma once

#include <string>
#include <vector>

struct SerialPortInfo {
  std::vector<int> comNumbers;  // COM numbers that open the device; may be empty
  std::string device;           // what the system opens: /dev/ttyUSB0, \\.\COM3
  std::string description;      // the driver's or the system's name for it
  // The port's name as the system shows it to its user, e.g. Windows'
  // "USB Serial Port (COM3)"; empty where the system has none.
  std::string name;
  bool present = true;          // the device exists (a variable may name a missing one)
  bool accessible = false;      // this user may open it for reading and writing
  bool fromVariable = false;    // named by a DUMPER_COM<n> variable
  // USB adapters only, empty otherwise: ids in four hex digits, and the
  // adapter's own strings.
  std::string vendorId;
  std::string productId;
  std::string manufacturer;
  std::string product;
  std::string serialNumber;
};

// The device behind a COM number: $DUMPER_COM<n> when set, else the system's
// own device of that number (/dev/ttyS<n-1>, \\.\COM<n>).
std::string ComDeviceName(int port);
// Puts `device` behind COM<port> for the rest of this run (and the programs
// it starts); an empty `device` gives COM<port> back to the system's own device.
void SetComDevice(int port, const std::string& device);
// What DUMPER_COM<port> holds, or empty when it is not set.
std::string ComVariable(int port);

// The serial devices found, those named by DUMPER_COM<n> variables first.
std::vector<SerialPortInfo> ListSerialPorts();
