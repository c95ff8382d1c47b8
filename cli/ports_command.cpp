// ports: the serial devices of this machine, each with the COM name the tool
// knows it by, the system's name for it, what a USB adapter says it is, and
// whether this user may open it, so that a technician can tell which --port
// to give.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/event_stream.h"
#include "cli/operation_commands.h"
#include "cli/operation_runner.h"
#include "platform/device_access.h"
#include "platform/serial_ports.h"
#include "report/plain_words.h"

namespace {

std::string ComNames(const SerialPortInfo& d) {
  std::string names;
  for (int port : d.comNumbers) names += (names.empty() ? "COM" : ",COM") + std::to_string(port);
  return names;
}

// The adapter's identity, e.g. "USB 067b:2303 Prolific Technology Inc. USB-Serial Controller serial 1234".
std::string UsbText(const SerialPortInfo& d) {
  if (d.vendorId.empty()) return "";
  std::string text = "USB " + d.vendorId + ":" + d.productId;
  if (!d.manufacturer.empty()) text += " " + d.manufacturer;
  if (!d.product.empty()) text += " " + d.product;
  if (!d.serialNumber.empty()) text += " serial " + d.serialNumber;
  return text;
}

Json PortJson(const SerialPortInfo& d) {
  Json port = {{"device", d.device}};
  Json names = Json::array();
  for (int number : d.comNumbers) names.push_back("COM" + std::to_string(number));
  port["com"] = names;
  port["present"] = d.present;
  port["accessible"] = d.accessible;
  port["from_variable"] = d.fromVariable;
  port["description"] = d.description;
  port["name"] = d.name;
  if (d.vendorId.empty()) {
    port["usb"] = nullptr;
  } else {
    port["usb"] = {{"vendor_id", d.vendorId},
                   {"product_id", d.productId},
                   {"manufacturer", d.manufacturer},
                   {"product", d.product},
                   {"serial", d.serialNumber}};
  }
  return port;
}

void ListPorts() {
  const std::vector<SerialPortInfo> devices = ListSerialPorts();
  if (GlobalCliOptions().json) {
    Json all = Json::array();
    for (const SerialPortInfo& d : devices) all.push_back(PortJson(d));
    WriteJsonLine(stdout, all);
    return;
  }
  if (devices.empty()) {
    std::printf("No serial devices found.\n");
    return;
  }
  for (const SerialPortInfo& d : devices) {
    const std::string names = ComNames(d);
    std::string note;
    if (!d.name.empty()) note += "  " + d.name;
    const std::string usb = UsbText(d);
    if (!usb.empty()) note += "  " + usb;
    if (d.comNumbers.empty()) note += "  (no COM name: give --device " + d.device + ")";
    if (!d.present) {
      note += "  (missing)";
    } else if (!d.accessible) {
      note += "  (" + DeniedNote(CheckDeviceAccess(d.device)) + ")";
    }
    std::printf("%-8s %s%s\n", names.empty() ? "-" : names.c_str(), d.device.c_str(), note.c_str());
  }
}

}  // namespace

void RegisterPortsCommand(CLI::App& app) {
  CLI::App* ports = app.add_subcommand(
      "ports", "List the serial devices found, with their COM names, USB identity and whether you may open them");
  ports->callback([] { ListPorts(); });
  AddCommandHelp(*ports, "dumper-cli ports --json");
}
