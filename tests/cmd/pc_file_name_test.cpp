/*
 * Checks PcFileNameFromPath, which returns the part of a path after its last slash only if a PC
 * could hold it as a file name. Refusals cover empty and dot names, separators, colons, wildcard
 * and control characters, a trailing dot or blank, and reserved device names in any case or with
 * an extension. A refusal leaves the output string as it was.
 */
#include "cmd/pc_file_name.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PcFileName, IsTheLastComponentOfThePath) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/user/sms.dat", "sms.dat"}, {"/a/bc", "bc"},   {"sms.dat", "sms.dat"},
      {"/x", "x"},                  {"a/b/c.txt", "c.txt"}, {"/a/.profile", ".profile"},
      {"/a/con1", "con1"},          {"/a/my file", "my file"},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_TRUE(PcFileNameFromPath(c.path, std::strlen(c.path), name)) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(PcFileName, RefusesNamesAPcCannotHold) {
  const char* paths[] = {
      "",          "/",          "/user/",      "/a/.",       "/a/..",      ".",
      "..",        "a\\b",       "/a/b\\c",     "c:x",        "/a/b:c",     "/a/x*",
      "/a/x?",     "/a/x<y",     "/a/x>y",      "/a/x|y",     "/a/x\"y",    "/a/x\ty",
      "/a/x.",     "/a/x ",      "/a/CON",      "/a/con.txt", "/a/Nul",     "/a/COM1.log",
      "/a/lpt9",   "/a/aux.",
  };
  for (const char* path : paths) {
    std::string name = "unchanged";
    EXPECT_FALSE(PcFileNameFromPath(path, std::strlen(path), name)) << path;
    EXPECT_EQ(name, "unchanged");
  }
}

TEST(PcFileName, LooksOnlyAtTheGivenLength) {
  const char path[] = "/a/bc/de";
  std::string name;
  // Five bytes are "/a/bc", whose last part is "bc"; six bytes end in a slash and leave no name,
  // and a NUL inside the given length is refused too.
  ASSERT_TRUE(PcFileNameFromPath(path, 5, name));
  EXPECT_EQ(name, "bc");
  EXPECT_FALSE(PcFileNameFromPath(path, 6, name));
  const char withZero[] = {'/', 'a', '\0', 'b'};
  EXPECT_FALSE(PcFileNameFromPath(withZero, sizeof withZero, name));
}

}  // namespace
