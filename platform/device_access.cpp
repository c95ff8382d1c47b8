/*
 * Decides whether a device that was examined, exists and is refused has group read and write bits
 * and a group other than root.
 */
#include "platform/device_access.h"

namespace {
// Read and write for the group.
constexpr unsigned kGroupReadWrite = 0060;
constexpr const char* kSystemGroup = "root";
}  // namespace

bool GroupWouldGrant(const DeviceAccess& access) {
  return access.examined && access.exists && !access.allowed &&
         (access.mode & kGroupReadWrite) == kGroupReadWrite && !access.group.empty() &&
         access.group != kSystemGroup;
}
