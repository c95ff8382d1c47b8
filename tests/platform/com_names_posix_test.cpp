// COM numbers on POSIX: a DUMPER_COM<n> variable, else the on-board UART of
// that number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/scripted_serial.h"
#include "platform/serial.h"
#include "platform/serial_ports.h"

namespace {

TEST(ComDeviceName, EnvironmentFirstThenTheSerialDeviceOfThatNumber) {
  struct Case {
    int port;
    const char* value;  // of DUMPER_COM<port>; nullptr leaves it unset
    std::string want;
  };
  const Case cases[] = {
      {1, nullptr, "/dev/ttyS0"},
      {4, nullptr, "/dev/ttyS3"},
      {12, nullptr, "/dev/ttyS11"},
      {4, "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {4, "", "/dev/ttyS3"},  // set but empty counts as unset
  };
  for (const Case& c : cases) {
    const std::string var = "DUMPER_COM" + std::to_string(c.port);
    SCOPED_TRACE(var + "=" + (c.value ? c.value : "(unset)"));
    if (c.value != nullptr) {
      ::setenv(var.c_str(), c.value, 1);
    } else {
      ::unsetenv(var.c_str());
    }
    EXPECT_EQ(ComDeviceName(c.port), c.want);
    ::unsetenv(var.c_str());
  }
}

// The window puts a chosen device behind a number and gives the number back.
TEST(SetComDevice, PutsADeviceBehindTheNumberAndAnEmptyOneGivesItBack) {
  ::unsetenv("DUMPER_COM9");
  SetComDevice(9, "/dev/ttyUSB2");
  EXPECT_EQ(ComVariable(9), "/dev/ttyUSB2");
  EXPECT_EQ(ComDeviceName(9), "/dev/ttyUSB2");
  SetComDevice(9, "");
  EXPECT_EQ(ComVariable(9), "");
  EXPECT_EQ(std::getenv("DUMPER_COM9"), nullptr);
  EXPECT_EQ(ComDeviceName(9), "/dev/ttyS8");
}

TEST(OpenComConfig, AComNameOpensTheDeviceItResolvesTo) {
  ScriptedPort port;
  ::setenv("DUMPER_COM12", "/dev/ttyACM1", 1);
  ASSERT_EQ(OpenComConfig(12, "COM12", 38400, kParityEven, 8, 1, 65536, 65536), 0);
  EXPECT_EQ(port.device(), "/dev/ttyACM1");
  ::unsetenv("DUMPER_COM12");
}

}  // namespace
