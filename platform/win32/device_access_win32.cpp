// Windows gives serial ports to no group a user could join, and whether a
// port opens is known only by opening it: nothing here is examined.
#include "platform/device_access.h"

DeviceAccess CheckDeviceAccess(const std::string&) { return {}; }
