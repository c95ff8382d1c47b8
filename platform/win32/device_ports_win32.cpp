/*
 * Builds the list of present serial ports from SetupAPI in two passes: the Ports setup class
 * first, then the COM-port device interface. AddPortsOf skips any COM number already listed, so a
 * port seen by both passes appears once, with the details from its first pass. Each device's COM
 * number comes from the PortName value in its registry key, and devices without a COM1 to COM255
 * name are dropped. Names come from registry properties and the bus-reported description. USB ids
 * and the serial number are parsed from the instance id, falling back to the parent device's.
 */
#include "platform/win32/device_ports.h"

// windows.h first: SetupAPI's headers build on it.
#include <windows.h>

#include <cfgmgr32.h>
#include <devpropdef.h>
#include <setupapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/usb_instance_id.h"

namespace {

// The device setup class "Ports (COM & LPT)", and the device interface of
// COM ports, which modems and CDC adapters of other classes also offer.
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
constexpr GUID kComPortInterface = {0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};
// The description the USB device itself reports (its product string).
constexpr DEVPROPKEY kBusReportedDescription = {
    {0x540b947e, 0x8b40, 0x45bc, {0xa8, 0xa2, 0x6a, 0x0b, 0x89, 0x4c, 0xbd, 0xa2}}, 4};
constexpr DWORD kTextChars = 512;  // names, descriptions and instance ids are short
// A PortName outside 1 to this value counts as no port.
constexpr int kHighestComNumber = 255;

std::string Utf8(const wchar_t* text) {
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With length -1 the count includes the terminating zero, so 1 means an empty string.
  if (bytes <= 1) return "";
  std::string out(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  // Drops the terminating zero the conversion wrote; for example, L"COM3" needs 5 bytes and keeps
  // 4.
  out.resize(static_cast<size_t>(bytes) - 1);
  return out;
}

std::string RegistryProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t text[kTextChars] = {};
  DWORD type = 0;
  // The size passed keeps the last wide character unwritten, so the zero-filled buffer stays
  // terminated even when the value fills it. A failure, or a type other than REG_SZ, gives an
  // empty string.
  if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, reinterpret_cast<BYTE*>(text),
                                           sizeof(text) - sizeof(wchar_t), nullptr) ||
      type != REG_SZ) {
    return "";
  }
  return Utf8(text);
}

std::string BusReportedDescription(HDEVINFO set, SP_DEVINFO_DATA& device) {
  wchar_t text[kTextChars] = {};
  DEVPROPTYPE type = 0;
  // Same one-character reserve as RegistryProperty; a device with no string of this key yields an
  // empty string.
  if (!::SetupDiGetDevicePropertyW(set, &device, &kBusReportedDescription, &type, reinterpret_cast<BYTE*>(text),
                                   sizeof(text) - sizeof(wchar_t), nullptr, 0) ||
      type != DEVPROP_TYPE_STRING) {
    return "";
  }
  return Utf8(text);
}

// "COM3" in the device's own registry key -> 3; 0 for an LPT port or none.
int ComNumberOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
  HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return 0;
  wchar_t name[kTextChars] = {};
  // One wide character is held back so that name stays zero-terminated.
  DWORD bytes = sizeof(name) - sizeof(wchar_t);
  DWORD type = 0;
  const LONG rc = ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes);
  ::RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return 0;
  const std::string port = Utf8(name);
  // Accepts only COM followed by one to three digits, so stoi sees digits alone and cannot throw;
  // for example, "COM3" passes, while "COM", "COM3a" and "LPT1" give 0.
  if (port.size() < 4 || port.size() > 6 || port.compare(0, 3, "COM") != 0 ||
      port.find_first_not_of("0123456789", 3) != std::string::npos) {
    return 0;
  }
  const int number = std::stoi(port.substr(3));
  // Digits out of range, such as COM0 or COM300, also give 0.
  return number >= 1 && number <= kHighestComNumber ? number : 0;
}

std::string InstanceId(DEVINST instance) {
  char id[kTextChars] = {};
  // The length passed leaves room for the terminating zero; any failure gives an empty id.
  return ::CM_Get_Device_IDA(instance, id, kTextChars - 1, 0) == CR_SUCCESS ? id : "";
}

// The ids and serial number from the device's instance id, or from its
// parent's where its own lacks them (an interface of a composite device, a
// port of a multi-port adapter).
void FillUsbIdentity(DEVINST instance, DevicePort& port) {
  UsbInstanceIdentity identity = ParseUsbInstanceId(InstanceId(instance));
  DEVINST parent = 0;
  // Only a missing serial number sends the lookup to the parent.
  if (identity.serialNumber.empty() && ::CM_Get_Parent(&parent, instance, 0) == CR_SUCCESS) {
    const UsbInstanceIdentity parents = ParseUsbInstanceId(InstanceId(parent));
    // A device with no ids of its own takes all of the parent's, serial number included.
    if (identity.vendorId.empty()) identity = parents;
    // A parent of another vendor or product lends no serial number.
    if (identity.vendorId == parents.vendorId && identity.productId == parents.productId) {
      identity.serialNumber = parents.serialNumber;
    }
  }
  port.vendorId = identity.vendorId;
  port.productId = identity.productId;
  port.serialNumber = identity.serialNumber;
}

void AddPortsOf(HDEVINFO set, std::vector<DevicePort>& ports) {
  // A failed SetupDiGetClassDevsW arrives here as INVALID_HANDLE_VALUE, so nothing is added and
  // nothing is freed.
  if (set == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof(device);
  // SetupDiEnumDeviceInfo fails at the first index past the last device, which ends the loop.
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
    DevicePort port;
    port.comNumber = ComNumberOf(set, device);
    if (port.comNumber == 0) continue;
    // A COM number already in ports, from this pass or the earlier one, keeps its first entry.
    const bool known = std::any_of(ports.begin(), ports.end(),
                                   [&](const DevicePort& p) { return p.comNumber == port.comNumber; });
    if (known) continue;
    port.friendlyName = RegistryProperty(set, device, SPDRP_FRIENDLYNAME);
    // The device description stands in when no friendly name is set.
    if (port.friendlyName.empty()) port.friendlyName = RegistryProperty(set, device, SPDRP_DEVICEDESC);
    port.manufacturer = RegistryProperty(set, device, SPDRP_MFG);
    port.product = BusReportedDescription(set, device);
    FillUsbIdentity(device.DevInst, port);
    ports.push_back(port);
  }
  ::SetupDiDestroyDeviceInfoList(set);
}

}  // namespace

std::vector<DevicePort> ListDevicePorts() {
  std::vector<DevicePort> ports;
  // The Ports class goes first, so its entries win over interface entries with the same COM
  // number.
  AddPortsOf(::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT), ports);
  // DIGCF_DEVICEINTERFACE lists the devices that offer the interface, whatever their setup class.
  AddPortsOf(::SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE),
             ports);
  return ports;
}
