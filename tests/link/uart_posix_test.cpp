// Which device the boot opens for a port number on POSIX: the one a
// DUMPER_COM<n> variable names, else the on-board UART of that number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "link/uart.h"
#include "support/scripted_serial.h"
#include "platform/serial.h"

namespace {

TEST(UartInit, ThePortNumberNamesTheDevice) {
  struct Case {
    int32_t port;
    const char* variable;  // DUMPER_COM<port> when set
    std::string want;
  };
  const Case cases[] = {
      {4, nullptr, "/dev/ttyS3"},
      {12, nullptr, "/dev/ttyS11"},
      {4, "/dev/ttyUSB0", "/dev/ttyUSB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const std::string name = "DUMPER_COM" + std::to_string(c.port);
    if (c.variable != nullptr) ::setenv(name.c_str(), c.variable, 1);
    ScriptedPort port;
    EXPECT_EQ(dwl12_0UartInit(c.port, kBootBaud, kParityEven, kBootTimeoutSeconds), 1);
    EXPECT_EQ(port.device(), c.want);
    ::unsetenv(name.c_str());
  }
}

}  // namespace
