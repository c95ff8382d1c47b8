#include "app/port_device.h"

#include <algorithm>

#include "app/control_ids.h"
#include "app/panels.h"
#include "app/port_choice.h"
#include "base/context.h"

namespace {

constexpr const char* kByNumberText = "Another port: the COM number below";
constexpr const char* kMissingMark = "  (not plugged in)";
constexpr const char* kNoDeviceMark = "  (no such device)";

// What the operator chose: a device, or (empty) the COM number alone.
struct Choice {
  std::string device;
  std::string identity;  // an adapter's, to find it under another name
  std::string words;     // what it said it is, to name it while it is away
};

// A number the window put a device behind, and what its variable held before.
struct Override {
  bool active = false;
  int port = 0;
  std::string previous;
};

PortListing g_listing = &ListSerialPorts;
Choice g_choice;
Override g_override;
// Device paths in the order first seen: the list's values are their places,
// so that a device keeps its value while the list is filled afresh.
std::vector<std::string> g_known;

int valueOf(const std::string& device) {
  auto it = std::find(g_known.begin(), g_known.end(), device);
  if (it == g_known.end()) it = g_known.insert(g_known.end(), device);
  return static_cast<int>(it - g_known.begin()) + 1;
}

void release() {
  if (!g_override.active) return;
  SetComDevice(g_override.port, g_override.previous);
  g_override = {};
}

void putBehind(int port, const std::string& device) {
  release();
  g_override = {true, port, ComVariable(port)};
  SetComDevice(port, device);
}

const SerialPortInfo* at(const std::vector<SerialPortInfo>& devices, const std::string& device) {
  for (const SerialPortInfo& d : devices) {
    if (d.device == device) return &d;
  }
  return nullptr;
}

// Makes `chosen` the device the boot opens: by its own COM number when it
// has one, else behind the number shown.
void take(const SerialPortInfo& chosen) {
  release();
  // Given back, a number may lead to its own device again: listed afresh.
  const std::vector<SerialPortInfo> devices = g_listing();
  const SerialPortInfo* now = at(devices, chosen.device);
  if (now != nullptr && !now->comNumbers.empty()) {
    sg_DownloadContext.v_ComPort = now->comNumbers.front();
  } else {
    putBehind(sg_DownloadContext.v_ComPort, chosen.device);
  }
  g_choice = {chosen.device, AdapterIdentity(chosen), AdapterWords(chosen)};
}

// The device a COM number opens, when the listing has it.
Choice byNumber(int port) {
  for (const SerialPortInfo& d : g_listing()) {
    if (std::find(d.comNumbers.begin(), d.comNumbers.end(), port) != d.comNumbers.end()) {
      return {d.device, AdapterIdentity(d), AdapterWords(d)};
    }
  }
  return {};
}

std::string awayText(const Choice& c) {
  std::string text = c.device;
  if (!c.words.empty()) text += " \u2014 " + c.words;
  return text + (c.identity.empty() ? kNoDeviceMark : kMissingMark);
}

}  // namespace

std::vector<ListEntry> DeviceEntries() {
  std::vector<ListEntry> entries;
  bool chosenListed = false;
  for (const SerialPortInfo& d : g_listing()) {
    entries.push_back({valueOf(d.device), DeviceText(d), true});
    chosenListed = chosenListed || d.device == g_choice.device;
  }
  if (!g_choice.device.empty() && !chosenListed) {
    entries.push_back({valueOf(g_choice.device), awayText(g_choice), true});
  }
  entries.push_back({kByComNumberEntry, kByNumberText, true});
  return entries;
}

void ChooseDeviceEntry(int value) {
  if (value == kByComNumberEntry) {
    release();
    g_choice = {};
  } else if (value > 0 && value <= static_cast<int>(g_known.size())) {
    const std::string& device = g_known[static_cast<size_t>(value - 1)];
    const std::vector<SerialPortInfo> devices = g_listing();
    if (const SerialPortInfo* d = at(devices, device)) take(*d);
  }
  ShowPortDevice();
}

void ChoosePortNumber(int port) {
  release();
  sg_DownloadContext.v_ComPort = port;
  g_choice = byNumber(port);
  ShowPortDevice();
}

void FollowChosenDevice() {
  if (g_choice.identity.empty()) return;
  const std::vector<SerialPortInfo> devices = g_listing();
  const SerialPortInfo* found = FindRememberedDevice(devices, g_choice.identity, g_choice.device);
  if (found == nullptr || !found->present || found->device == g_choice.device) return;
  take(*found);
  ShowPortDevice();
  RememberDeviceChoice();
}

void RestoreDeviceChoice() {
  Choice kept;
  ReadSetting("port/device", kept.device);
  ReadSetting("port/identity", kept.identity);
  ReadSetting("port/words", kept.words);
  // Nothing kept: the device the number opens.
  g_choice = byNumber(sg_DownloadContext.v_ComPort);
  if (!kept.device.empty()) {
    const std::vector<SerialPortInfo> devices = g_listing();
    if (const SerialPortInfo* found = FindRememberedDevice(devices, kept.identity, kept.device)) {
      take(*found);
    } else {
      // Away for now: the choice stays, and the boot will say it is missing.
      g_choice = kept;
      if (ComDeviceName(sg_DownloadContext.v_ComPort) != kept.device) {
        putBehind(sg_DownloadContext.v_ComPort, kept.device);
      }
    }
  }
  ShowPortDevice();
}

void RememberDeviceChoice() {
  WriteSetting("port/device", g_choice.device);
  WriteSetting("port/identity", g_choice.identity);
  WriteSetting("port/words", g_choice.words);
}

std::string PortDeviceText(int port) {
  std::string text = "COM" + std::to_string(port) + " \u2014 ";
  for (const SerialPortInfo& d : g_listing()) {
    if (std::find(d.comNumbers.begin(), d.comNumbers.end(), port) != d.comNumbers.end()) {
      return text + DeviceText(d);
    }
  }
  // Not in the listing: nothing answers to that number on this machine.
  return text + ComDeviceName(port) + kNoDeviceMark;
}

void ShowPortDevice() {
  SetCtrlEntries(dumper, MAIN_DEVICE, DeviceEntries());
  SetCtrlVal(dumper, MAIN_DEVICE,
             g_choice.device.empty() ? kByComNumberEntry : valueOf(g_choice.device));
  SetCtrlVal(dumper, MAIN_COM_PORT, static_cast<int>(sg_DownloadContext.v_ComPort));
  const std::string below =
      g_choice.device.empty() ? PortDeviceText(sg_DownloadContext.v_ComPort) : std::string();
  SetCtrlVal(dumper, MAIN_PORT_DEVICE, below.c_str());
}

void UsePortListing(PortListing listing) { g_listing = listing != nullptr ? listing : &ListSerialPorts; }

void ResetDeviceChoice() {
  release();
  g_choice = {};
  g_known.clear();
}
