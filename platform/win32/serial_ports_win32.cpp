// COM numbers and the port listing on Windows. The system names its serial
// ports COM<n> itself (the device manager shows the number); the listing is
// the registry's map of serial devices to those names, with what the device
// manager knows of each port (its name, a USB adapter's identity).
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/serial_ports.h"
#include "platform/win32/device_ports.h"

namespace {

constexpr const char* kComVariablePrefix = "DUMPER_COM";
constexpr const char* kSerialMapKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
constexpr const char* kDevicePrefix = "\\\\.\\";
constexpr int kHighestComNumber = 255;  // the port number travels in one byte
// Registry value names and data of the serial map are short.
constexpr DWORD kNameChars = 256;

// COM<n> -> n, or 0 for any other name.
int ComNumberOf(const std::string& name) {
  if (name.rfind("COM", 0) != 0 || name.size() < 4 || name.size() > 6) return 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
  }
  return std::atoi(name.c_str() + 3);
}

SerialPortInfo& DeviceFor(std::vector<SerialPortInfo>& devices, const std::string& device) {
  for (SerialPortInfo& d : devices) {
    if (d.device == device) return d;
  }
  SerialPortInfo fresh;
  fresh.device = device;
  devices.push_back(fresh);
  return devices.back();
}

}  // namespace

std::string ComVariable(int port) {
  const std::string var = kComVariablePrefix + std::to_string(port);
  const char* value = std::getenv(var.c_str());
  return value != nullptr ? value : "";
}

std::string ComDeviceName(int port) {
  const std::string value = ComVariable(port);
  return value.empty() ? kDevicePrefix + std::string("COM") + std::to_string(port) : value;
}

// An empty value removes the variable.
void SetComDevice(int port, const std::string& device) {
  const std::string var = kComVariablePrefix + std::to_string(port);
  ::_putenv_s(var.c_str(), device.c_str());
}

std::vector<SerialPortInfo> ListSerialPorts() {
  std::vector<SerialPortInfo> devices;
  for (int port = 1; port <= kHighestComNumber; ++port) {
    const std::string var = kComVariablePrefix + std::to_string(port);
    const char* value = std::getenv(var.c_str());
    if (value == nullptr || *value == '\0') continue;
    // "COM5" opens as \\.\COM5: one device under either name.
    const std::string device = std::string(value).rfind("COM", 0) == 0 ? kDevicePrefix + std::string(value) : value;
    SerialPortInfo& d = DeviceFor(devices, device);
    d.comNumbers.push_back(port);
    d.fromVariable = true;
    d.present = false;  // unless the registry names it below
  }
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSerialMapKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    for (DWORD index = 0;; ++index) {
      char name[kNameChars];
      char data[kNameChars];
      DWORD nameChars = kNameChars;
      DWORD dataBytes = kNameChars - 1;
      DWORD type = 0;
      const LONG rc = ::RegEnumValueA(key, index, name, &nameChars, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &dataBytes);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
      data[std::min<DWORD>(dataBytes, kNameChars - 1)] = '\0';
      const std::string com = data;
      const int number = ComNumberOf(com);
      SerialPortInfo& d = DeviceFor(devices, kDevicePrefix + com);
      if (number > 0 && ComDeviceName(number) == d.device &&
          std::find(d.comNumbers.begin(), d.comNumbers.end(), number) == d.comNumbers.end()) {
        d.comNumbers.push_back(number);
      }
      d.present = true;
      // The kernel's name of the device: \Device\Serial0, \Device\VCP0 ...
      d.description = name;
    }
    ::RegCloseKey(key);
  }
  for (const DevicePort& port : ListDevicePorts()) {
    SerialPortInfo& d = DeviceFor(devices, kDevicePrefix + std::string("COM") + std::to_string(port.comNumber));
    if (ComDeviceName(port.comNumber) == d.device &&
        std::find(d.comNumbers.begin(), d.comNumbers.end(), port.comNumber) == d.comNumbers.end()) {
      d.comNumbers.push_back(port.comNumber);
    }
    d.present = true;
    d.name = port.friendlyName;
    d.manufacturer = port.manufacturer;
    d.product = port.product;
    d.vendorId = port.vendorId;
    d.productId = port.productId;
    d.serialNumber = port.serialNumber;
  }
  for (SerialPortInfo& d : devices) {
    if (!d.present) {
      // A variable may name a port the serial map does not list.
      const std::string dos = d.device.rfind(kDevicePrefix, 0) == 0 ? d.device.substr(4) : d.device;
      char target[kNameChars];
      d.present = ::QueryDosDeviceA(dos.c_str(), target, kNameChars) != 0;
    }
    // Whether it opens is only known by opening it, which would disturb a
    // handset on the line: a port that exists counts as usable.
    d.accessible = d.present;
  }
  return devices;
}
