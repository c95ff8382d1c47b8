// The serial ports of a Linux machine, from /sys/class/tty, with what sysfs
// tells of USB adapters.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/com_variables.h"
#include "platform/serial_ports.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTtyClass = "/sys/class/tty";
// Kernel names of serial devices other than the on-board UARTs.
constexpr const char* kAdapterPrefixes[] = {"ttyUSB", "ttyACM", "ttyAMA", "rfcomm"};
constexpr const char* kUartPrefix = "ttyS";
constexpr const char* kDevicePrefix = "/dev/";
// How far up from the tty's device the USB device with its ids may be.
constexpr int kUsbSearchDepth = 4;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// An on-board UART slot without a chip behind it reports type 0.
bool UartPresent(const std::string& name) {
  std::ifstream type(std::string(kTtyClass) + "/" + name + "/type");
  int value = 0;
  return type >> value && value != 0;
}

std::vector<std::string> SystemDevices() {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kTtyClass, error)) {
    const std::string name = entry.path().filename().string();
    const bool adapter = std::any_of(std::begin(kAdapterPrefixes), std::end(kAdapterPrefixes),
                                     [&](const char* prefix) { return StartsWith(name, prefix); });
    const bool uart = StartsWith(name, kUartPrefix) && UartPresent(name);
    if (adapter || uart) found.push_back(kDevicePrefix + name);
  }
  return found;
}

// Fills in the driver's name and, for a USB adapter, the ids and strings of
// the USB device the tty hangs under.
void DescribeFromSysfs(SerialPortInfo& info) {
  if (!StartsWith(info.device, kDevicePrefix)) return;
  const fs::path tty = fs::path(kTtyClass) / info.device.substr(std::strlen(kDevicePrefix));
  std::error_code error;
  const fs::path device = fs::canonical(tty / "device", error);
  if (error) return;
  const fs::path driver = fs::read_symlink(device / "driver", error);
  if (!error) info.description = driver.filename().string();
  fs::path up = device;
  for (int depth = 0; depth < kUsbSearchDepth && !up.empty(); ++depth, up = up.parent_path()) {
    if (!fs::exists(up / "idVendor", error)) continue;
    info.vendorId = FirstLine(up / "idVendor");
    info.productId = FirstLine(up / "idProduct");
    info.manufacturer = FirstLine(up / "manufacturer");
    info.product = FirstLine(up / "product");
    info.serialNumber = FirstLine(up / "serial");
    return;
  }
}

SerialPortInfo& DeviceFor(std::vector<SerialPortInfo>& devices, const std::string& path) {
  for (SerialPortInfo& d : devices) {
    if (d.device == path) return d;
  }
  SerialPortInfo fresh;
  fresh.device = path;
  devices.push_back(fresh);
  return devices.back();
}

}  // namespace

std::vector<SerialPortInfo> ListSerialPorts() {
  std::vector<SerialPortInfo> devices;
  for (const auto& [port, path] : ComVariables()) {
    SerialPortInfo& d = DeviceFor(devices, path);
    d.comNumbers.push_back(port);
    d.fromVariable = true;
  }
  const std::string uartPath = std::string(kDevicePrefix) + kUartPrefix;
  for (const std::string& path : SystemDevices()) {
    SerialPortInfo& d = DeviceFor(devices, path);
    // /dev/ttyS<n-1> answers to COM<n> unless a variable sends COM<n> elsewhere.
    if (StartsWith(path, uartPath)) {
      const int port = std::atoi(path.c_str() + uartPath.size()) + 1;
      if (port <= kHighestComNumber && ComDeviceName(port) == path &&
          std::find(d.comNumbers.begin(), d.comNumbers.end(), port) == d.comNumbers.end()) {
        d.comNumbers.push_back(port);
      }
    }
  }
  for (SerialPortInfo& d : devices) {
    struct stat st {};
    d.present = ::stat(d.device.c_str(), &st) == 0;
    d.accessible = d.present && ::access(d.device.c_str(), R_OK | W_OK) == 0;
    DescribeFromSysfs(d);
  }
  return devices;
}
