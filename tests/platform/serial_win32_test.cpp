// Opening a port through the Win32 back end: what is not a serial port is
// refused with a clear code and nothing stays open.
#include <gtest/gtest.h>

#include <string>

#include "platform/serial.h"
#include "platform/serial_driver.h"
#include "support/work_dir.h"

namespace {

TEST(Win32Serial, WhatIsNoSerialPortIsNoDevice) {
  ScopedWorkDir dir;
  WriteFileText("plain-file", "not a port");
  const LineSettings settings{38400, kParityEven, 8, 1};
  for (const std::string& device :
       {std::string("\\\\.\\COM199"), std::string("COM198"), dir.path() + "\\plain-file", dir.path()}) {
    SCOPED_TRACE(device);
    int error = 0;
    EXPECT_EQ(OpenSystemSerial(device.c_str(), settings, error), nullptr);
    EXPECT_EQ(error, kComErrNoDevice);
  }
}

TEST(Win32Serial, AMissingComPortFailsTheOpenThroughItsNumber) {
  SetComDevice(197, "");
  EXPECT_EQ(OpenComConfig(197, "COM197", 38400, kParityEven, 8, 1, 512, 512), kComErrNoDevice);
  EXPECT_EQ(GetOutQLen(197), kComErrNotOpen);
}

}  // namespace
