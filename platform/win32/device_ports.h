// What Windows' device manager knows of each serial port present: its
// friendly name ("USB Serial Port (COM3)") and, for a USB adapter, the ids,
// maker, product and serial number the system reports. Read through SetupAPI.
#pragma once

#include <string>
#include <vector>

struct DevicePort {
  int comNumber = 0;
  std::string friendlyName;
  std::string manufacturer;  // the driver's maker of the device
  std::string product;       // the adapter's own product string, where the system keeps it
  std::string vendorId;
  std::string productId;
  std::string serialNumber;
};

// The ports of the Ports class and of the COM-port interface that are
// present and answer to a COM name, each once.
std::vector<DevicePort> ListDevicePorts();
