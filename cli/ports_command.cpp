// ports: the serial devices of this machine, each with the COM name the tool
// knows it by, so that a technician can tell which --port to give.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/operation_commands.h"
#include "platform/serial_ports.h"

namespace {

void ListPorts() {
  const std::vector<SerialPortInfo> devices = ListSerialPorts();
  if (devices.empty()) {
    std::printf("No serial devices found.\n");
    return;
  }
  for (const SerialPortInfo& d : devices) {
    std::string names;
    for (int port : d.comNumbers) names += (names.empty() ? "COM" : ",COM") + std::to_string(port);
    std::string note;
    if (d.comNumbers.empty()) note = "  (no COM name: give --device " + d.device + ")";
    if (!d.present) note += "  (missing)";
    std::printf("%-8s %s%s\n", names.empty() ? "-" : names.c_str(), d.device.c_str(), note.c_str());
  }
}

}  // namespace

void RegisterPortsCommand(CLI::App& app) {
  CLI::App* ports = app.add_subcommand(
      "ports", "List the serial devices found, with the COM names the tool knows them by");
  ports->callback([] { ListPorts(); });
}
