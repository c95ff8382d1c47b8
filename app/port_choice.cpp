/*
 * Turns a listed serial port into the strings the window shows and keeps, and finds a remembered
 * port again in a fresh listing. A port counts as USB only when it has a vendor id, and only such
 * ports get adapter words or an identity. FindRememberedDevice matches by identity first, and
 * falls back to the exact device path only when the remembered choice had none.
 */
#include "app/port_choice.h"

#include "platform/device_access.h"
#include "report/plain_words.h"

namespace {

constexpr const char* kDash = " \u2014 ";
constexpr const char* kBuiltIn = "built-in port";
constexpr const char* kMissingMark = "  (not plugged in)";
constexpr const char* kNoDeviceMark = "  (no such device)";

bool IsUsb(const SerialPortInfo& port) { return !port.vendorId.empty(); }

}  // namespace

std::string AdapterWords(const SerialPortInfo& port) {
  if (!IsUsb(port)) return "";
  std::string words = port.manufacturer;
  if (!port.product.empty()) words += (words.empty() ? "" : " ") + port.product;
  // Example: with no maker or product strings, vendor 0403 and product 6001 give "USB adapter
  // 0403:6001".
  if (words.empty()) words = "USB adapter " + port.vendorId + ":" + port.productId;
  if (!port.serialNumber.empty()) words += ", serial " + port.serialNumber;
  return words;
}

namespace {

std::string ComNames(const SerialPortInfo& port) {
  std::string names;
  // COM numbers 3 and 7 give "COM3, COM7"; a port with no numbers gives an empty string.
  for (int number : port.comNumbers) names += (names.empty() ? "COM" : ", COM") + std::to_string(number);
  return names;
}

}  // namespace

std::string AdapterIdentity(const SerialPortInfo& port) {
  if (!IsUsb(port)) return "";
  std::string identity = "usb " + port.vendorId + ":" + port.productId;
  if (!port.serialNumber.empty()) return identity + " serial " + port.serialNumber;
  return identity + " " + port.manufacturer + " " + port.product;
}

std::string DeviceText(const SerialPortInfo& port) {
  // The system's name for the port where it has one ("USB Serial Port
  // (COM3)"), else the device, with the COM names it answers to.
  std::string text = port.name.empty() ? port.device : port.name;
  const std::string names = ComNames(port);
  // This is skipped when the name already contains the COM names, so "USB Serial Port (COM3)" does
  // not gain a second "(COM3)".
  if (!names.empty() && text.find(names) == std::string::npos) text += " (" + names + ")";
  std::string what;
  if (IsUsb(port)) {
    what = AdapterWords(port);
  } else if (port.fromVariable) {
    what = "set by DUMPER_COM" + std::to_string(port.comNumbers.empty() ? 0 : port.comNumbers.front());
  } else if (port.name.empty()) {
    what = kBuiltIn;
  }
  if (!what.empty()) text += kDash + what;
  if (!port.present) {
    text += IsUsb(port) ? kMissingMark : kNoDeviceMark;
  } else if (!port.accessible) {
    text += "  (" + DeniedNote(CheckDeviceAccess(port.device)) + ")";
  }
  return text;
}

const SerialPortInfo* FindRememberedDevice(const std::vector<SerialPortInfo>& devices,
                                           const std::string& identity, const std::string& device) {
  if (identity.empty()) {
    for (const SerialPortInfo& port : devices) {
      // An empty device never matches, so a choice with neither identity nor path finds nothing.
      if (port.device == device && !device.empty()) return &port;
    }
    return nullptr;
  }
  const SerialPortInfo* found = nullptr;
  for (const SerialPortInfo& port : devices) {
    if (AdapterIdentity(port) != identity) continue;
    if (port.device == device) return &port;
    if (found == nullptr) found = &port;
  }
  return found;
}
