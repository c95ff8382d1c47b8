// Owner, group and permissions of a device from stat, names from the user
// and group databases, and whether this user may open it from access.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/device_access.h"

namespace {

// Room for one database entry's strings; entries are small.
constexpr size_t kEntryBytes = 4096;

std::string UserName(uid_t uid) {
  std::vector<char> buffer(kEntryBytes);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  std::vector<char> buffer(kEntryBytes);
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->gr_name;
  }
  return std::to_string(gid);
}

}  // namespace

DeviceAccess CheckDeviceAccess(const std::string& device) {
  DeviceAccess access;
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) return access;
  access.examined = true;
  access.exists = true;
  access.allowed = ::access(device.c_str(), R_OK | W_OK) == 0;
  access.owner = UserName(st.st_uid);
  access.group = GroupName(st.st_gid);
  access.mode = static_cast<unsigned>(st.st_mode) & 07777u;
  return access;
}
