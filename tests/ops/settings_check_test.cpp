// The checks the front ends run before the boot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ops/settings_check.h"

namespace {

// One sector range and the word SectorRangeProblem should use when it refuses it; the problem only
// has to contain that word, not equal it.
struct RangeCase {
  int32_t start;
  int32_t end;
  const char* problemMentions;  // nullptr: the range is accepted
};

class SectorRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SectorRangeTest, AcceptsRangesOfTheMapOnly) {
  const RangeCase& c = GetParam();
  const char* problem = SectorRangeProblem(c.start, c.end);
  if (c.problemMentions == nullptr) {
    EXPECT_EQ(problem, nullptr) << problem;
  } else {
    // ASSERT ends the case here, so a null problem is never turned into a std::string.
    ASSERT_NE(problem, nullptr);
    EXPECT_NE(std::string(problem).find(c.problemMentions), std::string::npos) << problem;
  }
}

// Both ends run from 0 to 269, and a one-sector range such as 5 to 5 passes; with 270 to 270 both
// ends are out, and the start is the one named.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SectorRangeTest,
    ::testing::Values(RangeCase{0, 269, nullptr}, RangeCase{5, 5, nullptr},
                      RangeCase{269, 269, nullptr}, RangeCase{-1, 3, "start sector"},
                      RangeCase{270, 270, "start sector"}, RangeCase{0, 270, "end sector"},
                      RangeCase{0, -1, "end sector"}, RangeCase{10, 9, "after the end"}));

// Shared by both path checks; accepted means the check returns nullptr.
struct PathCase {
  std::string path;
  bool accepted;
};

class NandPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(NandPathTest, AcceptsFullPathsThatFitAndNameAFile) {
  EXPECT_EQ(NandPathProblem(GetParam().path.c_str()) == nullptr, GetParam().accepted);
}

// The slash counts, so the slash plus 41 characters makes 42 and passes, while 43 is refused; an
// empty path, one without a leading slash, or one ending in a slash names no file.
INSTANTIATE_TEST_SUITE_P(
    Paths, NandPathTest,
    ::testing::Values(PathCase{"/user/sms.dat", true}, PathCase{"/a", true},
                      PathCase{"/" + std::string(41, 'x'), true},   // 42 characters
                      PathCase{"/" + std::string(42, 'x'), false},  // 43 characters
                      PathCase{"", false}, PathCase{"sms.dat", false}, PathCase{"/user/", false}));

class HandsetPathTest : public ::testing::TestWithParam<PathCase> {};

// The transfer stores the last name as a PC file; a name it would refuse is
// refused before the boot by the same check.
TEST_P(HandsetPathTest, AcceptsWhatTheTransferCanStore) {
  EXPECT_EQ(HandsetPathProblem(GetParam().path.c_str()) == nullptr, GetParam().accepted) << GetParam().path;
}

// Names refused here include dot entries, a colon, a control byte, a reserved device name with or
// without an extension, a trailing dot and a path 43 characters long.
INSTANTIATE_TEST_SUITE_P(
    Paths, HandsetPathTest,
    ::testing::Values(PathCase{"/user/sms.dat", true}, PathCase{"/user/..", false}, PathCase{"/user/.", false},
                      PathCase{"/user/a:b", false}, PathCase{"/user/a\x01" "b", false},
                      PathCase{"/user/CON", false}, PathCase{"/user/nul.txt", false},
                      PathCase{"/user/name.", false}, PathCase{"/user/", false},
                      PathCase{"/" + std::string(42, 'x'), false}));

TEST(StoreNandPath, Keeps42CharactersAndATerminator) {
  DownloadContext context;
  // Filling the buffer with 'z' makes any byte the store skips show up, whether it is a missing
  // terminator or a leftover.
  std::memset(context.v_NandPath, 'z', sizeof context.v_NandPath);
  const std::string path = "/" + std::string(41, 'p');
  StoreNandPath(context, path.c_str());
  EXPECT_EQ(context.v_NandPathLength, 42);
  EXPECT_EQ(std::string(context.v_NandPath), path);

  // A 3-character path stored after a 42-character one must zero bytes 3 onward.
  StoreNandPath(context, "/ab");
  EXPECT_EQ(context.v_NandPathLength, 3);
  // Nothing of the longer path is left behind the new one.
  for (size_t i = 3; i < sizeof context.v_NandPath; ++i) EXPECT_EQ(context.v_NandPath[i], '\0');
}

}  // namespace
