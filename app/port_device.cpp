#include "app/port_device.h"

#include <algorithm>

#include "app/control_ids.h"
#include "base/context.h"
#include "app/panels.h"
#include "platform/device_access.h"
#include "platform/serial_ports.h"
#include "report/plain_words.h"
#include "app/ui.h"

namespace {

constexpr const char* kMissingMark = "  (no such device)";
constexpr const char* kNoPortText = "(no serial port found)";

// "FTDI FT232R": the adapter's own strings when it has them, else the
// system's name for the device.
std::string Describe(const SerialPortInfo& info) {
  std::string name = info.manufacturer;
  if (!info.product.empty()) name += (name.empty() ? "" : " ") + info.product;
  return name.empty() ? info.description : name;
}

std::string ChoiceText(int port, const SerialPortInfo& info) {
  std::string text = "COM" + std::to_string(port) + " \u2014 " + info.device;
  const std::string what = Describe(info);
  if (!what.empty()) text += ", " + what;
  if (!info.present) {
    text += kMissingMark;
  } else if (!info.accessible) {
    text += "  (" + DeniedNote(CheckDeviceAccess(info.device)) + ")";
  }
  return text;
}

}  // namespace

std::string PortDeviceText(int port) {
  for (const SerialPortInfo& info : ListSerialPorts()) {
    const auto& numbers = info.comNumbers;
    if (std::find(numbers.begin(), numbers.end(), port) != numbers.end()) {
      return ChoiceText(port, info);
    }
  }
  // Not in the listing: nothing answers to that number on this machine.
  return "COM" + std::to_string(port) + " \u2014 " + ComDeviceName(port) + kMissingMark;
}

std::vector<std::pair<int, std::string>> PortChoices() {
  std::vector<std::pair<int, std::string>> choices;
  for (const SerialPortInfo& info : ListSerialPorts()) {
    for (int port : info.comNumbers) choices.emplace_back(port, ChoiceText(port, info));
  }
  return choices;
}

std::vector<MenuEntry> PortMenuEntries() {
  std::vector<MenuEntry> entries;
  for (const auto& [number, text] : PortChoices()) entries.push_back({number, text, true});
  if (entries.empty()) entries.push_back({0, kNoPortText, false});
  return entries;
}

void ShowPortDevice() {
  SetCtrlVal(dumper, MAIN_PORT_DEVICE, PortDeviceText(sg_DownloadContext.v_ComPort).c_str());
}
