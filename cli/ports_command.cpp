// ports: the serial devices of this machine, each with the COM name the tool
// knows it by, so that a technician can tell which --port to give.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/operation_commands.h"
#include "platform/serial.h"

extern char** environ;

namespace {

constexpr const char* kComVariablePrefix = "DUMPER_COM";
constexpr int kHighestPort = 255;
constexpr const char* kTtyClass = "/sys/class/tty";
// Kernel names of serial devices other than the on-board UARTs.
constexpr const char* kAdapterPrefixes[] = {"ttyUSB", "ttyACM", "ttyAMA", "rfcomm"};

struct Device {
  std::string path;
  std::vector<int> ports;  // COM numbers that open it
  bool fromVariable = false;
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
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
  for (const auto& entry : std::filesystem::directory_iterator(kTtyClass, error)) {
    const std::string name = entry.path().filename().string();
    const bool adapter = std::any_of(std::begin(kAdapterPrefixes), std::end(kAdapterPrefixes),
                                     [&](const char* prefix) { return StartsWith(name, prefix); });
    const bool uart = StartsWith(name, "ttyS") && UartPresent(name);
    if (adapter || uart) found.push_back("/dev/" + name);
  }
  return found;
}

// The COM numbers set through DUMPER_COM<n>, with the device of each.
std::map<int, std::string> PortVariables() {
  std::map<int, std::string> ports;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!StartsWith(text, kComVariablePrefix)) continue;
    const size_t equals = text.find('=');
    const size_t prefix = std::strlen(kComVariablePrefix);
    if (equals == std::string::npos) continue;
    const std::string digits = text.substr(prefix, equals - prefix);
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const int port = std::stoi(digits);
    if (port < 1 || port > kHighestPort || text.size() == equals + 1) continue;
    ports[port] = text.substr(equals + 1);
  }
  return ports;
}

void ListPorts() {
  std::vector<Device> devices;
  auto deviceFor = [&](const std::string& path) -> Device& {
    for (Device& d : devices) {
      if (d.path == path) return d;
    }
    devices.push_back(Device{path, {}, false});
    return devices.back();
  };
  for (const auto& [port, path] : PortVariables()) {
    Device& d = deviceFor(path);
    d.ports.push_back(port);
    d.fromVariable = true;
  }
  for (const std::string& path : SystemDevices()) {
    Device& d = deviceFor(path);
    // /dev/ttyS<n-1> answers to COM<n> unless a variable sends COM<n> elsewhere.
    if (StartsWith(path, "/dev/ttyS")) {
      const int port = std::atoi(path.c_str() + 9) + 1;
      if (port <= kHighestPort && ComDeviceName(port) == path &&
          std::find(d.ports.begin(), d.ports.end(), port) == d.ports.end()) {
        d.ports.push_back(port);
      }
    }
  }
  if (devices.empty()) {
    std::printf("No serial devices found.\n");
    return;
  }
  for (const Device& d : devices) {
    std::string names;
    for (int port : d.ports) names += (names.empty() ? "COM" : ",COM") + std::to_string(port);
    struct stat st {};
    const bool exists = ::stat(d.path.c_str(), &st) == 0;
    std::string note;
    if (d.ports.empty()) note = "  (no COM name: give --device " + d.path + ")";
    if (!exists) note += "  (missing)";
    std::printf("%-8s %s%s\n", names.empty() ? "-" : names.c_str(), d.path.c_str(), note.c_str());
  }
}

}  // namespace

void RegisterPortsCommand(CLI::App& app) {
  CLI::App* ports = app.add_subcommand(
      "ports", "List the serial devices found, with the COM names the tool knows them by");
  ports->callback([] { ListPorts(); });
}
