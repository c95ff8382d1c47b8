// The serial devices as the window offers them: the words a technician knows
// each by, and the identity by which an adapter is found again under
// another name.
#include "app/port_choice.h"

#include <gtest/gtest.h>

namespace {

// Every adapter built here shares the same vendor id, product id and description strings. Only the
// device path, the serial and the COM numbers tell two adapters apart.
SerialPortInfo Usb(const char* device, const char* serial, std::vector<int> com = {}) {
  SerialPortInfo p;
  p.device = device;
  p.comNumbers = std::move(com);
  p.accessible = true;
  p.vendorId = "0403";
  p.productId = "6001";
  p.manufacturer = "FTDI";
  p.product = "FT232R USB UART";
  p.serialNumber = serial;
  return p;
}

// A built-in port has a COM number and a description but no USB ids.
SerialPortInfo BuiltIn(const char* device, int com) {
  SerialPortInfo p;
  p.device = device;
  p.comNumbers = {com};
  p.accessible = true;
  p.description = "serial8250";
  return p;
}

TEST(AdapterIdentity, SerialNumberWhereTheAdapterHasOneElseItsKind) {
  // With a serial, the identity is the ids plus that serial. Without one, it falls back to the ids
  // plus the manufacturer and product strings, so adapters alike share an identity.
  EXPECT_EQ(AdapterIdentity(Usb("/dev/ttyUSB0", "A10K2X7B")), "usb 0403:6001 serial A10K2X7B");
  EXPECT_EQ(AdapterIdentity(Usb("/dev/ttyUSB0", "")), "usb 0403:6001 FTDI FT232R USB UART");
  // A port with no USB ids has an empty identity. Such a port can be found again only by its
  // device name.
  EXPECT_EQ(AdapterIdentity(BuiltIn("/dev/ttyS0", 1)), "");
  // The name it has now is no part of it.
  EXPECT_EQ(AdapterIdentity(Usb("/dev/ttyUSB0", "A1")), AdapterIdentity(Usb("/dev/ttyUSB3", "A1")));
}

TEST(DeviceText, SaysWhatEachDeviceIsAndWhatIsWrongWithIt) {
  // Where the port has a name, the name is shown in place of the device path.
  SerialPortInfo windows = Usb("\\\\.\\COM3", "A1", {3});
  windows.name = "USB Serial Port (COM3)";
  SerialPortInfo variable;
  variable.device = "/tmp/com4";
  variable.comNumbers = {4};
  // A port set through a variable is described by naming the variable built from its COM number.
  variable.fromVariable = true;
  variable.accessible = true;
  SerialPortInfo unplugged = Usb("/dev/ttyUSB1", "B2");
  // A port that is not present keeps its description and gets two spaces and "(not plugged in)"
  // added.
  unplugged.present = false;
  SerialPortInfo noSerialNoStrings = Usb("/dev/ttyACM0", "");
  noSerialNoStrings.manufacturer.clear();
  noSerialNoStrings.product.clear();
  struct Case {
    SerialPortInfo port;
    std::string text;
  };
  // Each case shows the same layout: what the port is called, its COM number when it has one, a
  // dash, what it is, then any problem.
  const Case cases[] = {
      {Usb("/dev/ttyUSB0", "A10K2X7B"), "/dev/ttyUSB0 \u2014 FTDI FT232R USB UART, serial A10K2X7B"},
      {BuiltIn("/dev/ttyS0", 1), "/dev/ttyS0 (COM1) \u2014 built-in port"},
      {windows, "USB Serial Port (COM3) \u2014 FTDI FT232R USB UART, serial A1"},
      {variable, "/tmp/com4 (COM4) \u2014 set by DUMPER_COM4"},
      {unplugged, "/dev/ttyUSB1 \u2014 FTDI FT232R USB UART, serial B2  (not plugged in)"},
      {noSerialNoStrings, "/dev/ttyACM0 \u2014 USB adapter 0403:6001"},
  };
  for (const Case& c : cases) EXPECT_EQ(DeviceText(c.port), c.text);
}

TEST(FindRememberedDevice, TheSameCableUnderAnotherName) {
  const std::vector<SerialPortInfo> devices = {BuiltIn("/dev/ttyS0", 1), Usb("/dev/ttyUSB1", "OTHER"),
                                               Usb("/dev/ttyUSB2", "A10K2X7B")};
  // The identity is searched before the old name. The cable kept at ttyUSB0 is found at ttyUSB2,
  // although another cable now sits at ttyUSB1.
  const SerialPortInfo* found = FindRememberedDevice(devices, "usb 0403:6001 serial A10K2X7B", "/dev/ttyUSB0");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->device, "/dev/ttyUSB2");
  // Another serial number is another cable, wherever it is.
  EXPECT_EQ(FindRememberedDevice(devices, "usb 0403:6001 serial GONE", "/dev/ttyUSB1"), nullptr);
  // A port without an identity is found by its name alone.
  EXPECT_EQ(FindRememberedDevice(devices, "", "/dev/ttyS0"), &devices[0]);
  // With no identity, only an exact device name matches. With neither a name nor an identity,
  // nothing is found.
  EXPECT_EQ(FindRememberedDevice(devices, "", "/dev/ttyS1"), nullptr);
  EXPECT_EQ(FindRememberedDevice(devices, "", ""), nullptr);
}

TEST(FindRememberedDevice, OfAdaptersAlikeWithoutSerialTheOneAtTheOldNameElseTheFirst) {
  const std::vector<SerialPortInfo> devices = {Usb("/dev/ttyUSB0", ""), Usb("/dev/ttyUSB1", "")};
  const std::string kind = AdapterIdentity(devices[0]);
  // Two adapters without serials share one identity. The device at the old name wins.
  EXPECT_EQ(FindRememberedDevice(devices, kind, "/dev/ttyUSB1"), &devices[1]);
  // If neither adapter is at the old name, the first one in the listing is taken.
  EXPECT_EQ(FindRememberedDevice(devices, kind, "/dev/ttyUSB7"), &devices[0]);
}

}  // namespace
