// COM numbers on POSIX: a DUMPER_COM<n> variable, else the n-th on-board UART.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/com_variables.h"
#include "platform/serial_ports.h"

extern char** environ;

namespace {
constexpr const char* kComVariablePrefix = "DUMPER_COM";
}

// Reads DUMPER_COM<port>; an unset variable and one set to empty both give an empty string.
std::string ComVariable(int port) {
  const std::string var = kComVariablePrefix + std::to_string(port);
  const char* value = std::getenv(var.c_str());
  return value != nullptr ? value : "";
}

std::string ComDeviceName(int port) {
  const std::string value = ComVariable(port);
  // Falls back to the UART one below the COM number: COM1 maps to /dev/ttyS0 and COM3 to
  // /dev/ttyS2.
  return value.empty() ? "/dev/ttyS" + std::to_string(port - 1) : value;
}

void SetComDevice(int port, const std::string& device) {
  const std::string var = kComVariablePrefix + std::to_string(port);
  // An empty device removes the variable, so the port goes back to its default UART name.
  if (device.empty()) {
    ::unsetenv(var.c_str());
  } else {
    ::setenv(var.c_str(), device.c_str(), 1);
  }
}

std::map<int, std::string> ComVariables() {
  std::map<int, std::string> ports;
  const size_t prefix = std::strlen(kComVariablePrefix);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind(kComVariablePrefix, 0) != 0) continue;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    const std::string digits = text.substr(prefix, equals - prefix);
    // At most three digits keeps stoi in range; DUMPER_COM07 gives port 7, while DUMPER_COM0 and
    // DUMPER_COM300 are dropped by the range check below.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const int port = std::stoi(digits);
    // A variable with nothing after '=' is skipped, just as ComVariable treats an empty value as
    // unset.
    if (port < 1 || port > kHighestComNumber || text.size() == equals + 1) continue;
    ports[port] = text.substr(equals + 1);
  }
  return ports;
}
