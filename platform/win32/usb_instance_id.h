// What a Windows device instance id tells of a USB device: the vendor and
// product ids and, where the device has one, its serial number. Windows
// writes USB\VID_0403&PID_6001\A12345 for a device with a serial number and
// makes up the last part, with '&' in it, for one without; FTDI's driver
// writes FTDIBUS\VID_0403+PID_6001+A12345A\0000 (the serial number with the
// chip's port letter).
#pragma once

#include <string>

struct UsbInstanceIdentity {
  std::string vendorId;   // four lower-case hex digits, empty when the id names none
  std::string productId;  // likewise
  std::string serialNumber;
};

UsbInstanceIdentity ParseUsbInstanceId(const std::string& instanceId);
