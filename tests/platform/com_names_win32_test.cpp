// COM numbers on Windows: a DUMPER_COM<n> variable, else the system's port
// of that number in the device namespace (which COM10 and up need).
#include <gtest/gtest.h>

#include <string>

#include "support/scripted_serial.h"
#include "platform/serial.h"

namespace {

TEST(ComDeviceName, EnvironmentFirstThenTheSystemsPortOfThatNumber) {
  struct Case {
    int port;
    const char* value;  // put behind COM<port>; empty counts as unset
    std::string want;
  };
  const Case cases[] = {
      {1, "", "\\\\.\\COM1"},
      {12, "", "\\\\.\\COM12"},
      {4, "\\\\.\\COM9", "\\\\.\\COM9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    SetComDevice(c.port, c.value);
    EXPECT_EQ(ComDeviceName(c.port), c.want);
    SetComDevice(c.port, "");
  }
}

TEST(OpenComConfig, AComNameOpensTheDeviceItResolvesTo) {
  ScriptedPort port;
  SetComDevice(12, "\\\\.\\COM3");
  ASSERT_EQ(OpenComConfig(12, "COM12", 38400, kParityEven, 8, 1, 65536, 65536), 0);
  EXPECT_EQ(port.device(), "\\\\.\\COM3");
  SetComDevice(12, "");
}

}  // namespace
