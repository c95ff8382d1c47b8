// The USB identity in a Windows device instance id, as the port listing
// reads it for a serial adapter.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/usb_instance_id.h"

namespace {

TEST(UsbInstanceId, IdsAndTheSerialNumberWhereTheIdHoldsOne) {
  struct Case {
    const char* id;
    const char* vendor;
    const char* product;
    const char* serial;
  };
  const Case cases[] = {
      {"USB\\VID_0403&PID_6001\\A12345", "0403", "6001", "A12345"},
      // Windows made the last part up: the adapter has no serial number.
      {"USB\\VID_067B&PID_2303\\5&2A7C6F1&0&2", "067b", "2303", ""},
      // One interface of a composite device: the serial number is its parent's.
      {"USB\\VID_2341&PID_0043&MI_00\\6&3A1B2C3D&0&0000", "2341", "0043", ""},
      {"FTDIBUS\\VID_0403+PID_6015+DN01ABCDA\\0000", "0403", "6015", "DN01ABCDA"},
      {"usb\\vid_10c4&pid_ea60\\0001", "10c4", "ea60", "0001"},
      // Not USB, or ids that are not four hex digits.
      {"ACPI\\PNP0501\\1", "", "", ""},
      {"ROOT\\PORTS\\0000", "", "", ""},
      {"USB\\VID_04G3&PID_6001\\A1", "", "", ""},
      {"USB\\VID_0403&PID_60", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const UsbInstanceIdentity identity = ParseUsbInstanceId(c.id);
    EXPECT_EQ(identity.vendorId, c.vendor);
    EXPECT_EQ(identity.productId, c.product);
    EXPECT_EQ(identity.serialNumber, c.serial);
  }
}

}  // namespace
