// When joining a device's group would let this user open it: only when the
// group may read and write it, and never the system's own group.
#include "platform/device_access.h"

#include <gtest/gtest.h>

namespace {

DeviceAccess Examined(bool allowed, const char* group, unsigned mode) {
  return {.examined = true, .exists = true, .allowed = allowed, .owner = "root", .group = group,
          .mode = mode};
}

TEST(GroupWouldGrant, OnlyAGroupThatMayReadAndWriteAndThatThisUserLacks) {
  struct Case {
    const char* what;
    DeviceAccess access;
    bool grants;
  };
  const Case cases[] = {
      {"dialout's, not allowed", Examined(false, "dialout", 0660), true},
      {"uucp's, not allowed", Examined(false, "uucp", 0660), true},
      {"already allowed", Examined(true, "dialout", 0660), false},
      {"root's alone", Examined(false, "root", 0600), false},
      {"the root group's", Examined(false, "root", 0660), false},
      {"group may only read", Examined(false, "dialout", 0640), false},
      {"group may only write", Examined(false, "tty", 0620), false},
      {"not examined", DeviceAccess{}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GroupWouldGrant(c.access), c.grants) << c.what;
  }
}

}  // namespace
