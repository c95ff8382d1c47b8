// What the system tells of a device: its owner, group and permission bits.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/device_access.h"
#include "support/work_dir.h"

namespace {

TEST(CheckDeviceAccess, TellsOwnerGroupAndModeOfWhatIsThere) {
  ScopedWorkDir dir;
  WriteFileText("tty", "");
  ASSERT_EQ(::chmod("tty", 0640), 0);
  const DeviceAccess access = CheckDeviceAccess(dir.path() + "/tty");
  EXPECT_TRUE(access.examined);
  EXPECT_TRUE(access.exists);
  EXPECT_TRUE(access.allowed);  // its owner may read and write it
  EXPECT_EQ(access.mode, 0640u);
  EXPECT_EQ(access.owner, ::getpwuid(::geteuid())->pw_name);
  EXPECT_EQ(access.group, ::getgrgid(::getegid())->gr_name);

  const DeviceAccess missing = CheckDeviceAccess(dir.path() + "/none");
  EXPECT_FALSE(missing.examined);
  EXPECT_FALSE(missing.exists);
  EXPECT_FALSE(GroupWouldGrant(missing));
}

}  // namespace
