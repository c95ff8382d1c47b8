// Who may open a device, as far as the system tells, so that the advice
// given when this user may not open it is advice that helps: joining the
// device's group helps only when that group may read and write it.
#pragma once

#include <string>

struct DeviceAccess {
  bool examined = false;  // the system told owner, group and permissions (POSIX)
  bool exists = false;
  bool allowed = false;   // this user may read and write it
  std::string owner;      // names, or numbers where the system has no name
  std::string group;
  unsigned mode = 0;      // the permission bits (0660 ...)
};

DeviceAccess CheckDeviceAccess(const std::string& device);

// True when this user may not open the device but its group may read and
// write it: joining that group would let this user open it. The group of
// the system's own user (root) is never offered.
bool GroupWouldGrant(const DeviceAccess& access);
