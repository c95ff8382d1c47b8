// Format: printf into a string as long as its text.
#include "base/text_format.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <string>

namespace {

TEST(Format, WritesTheWholeText) {
  EXPECT_EQ(Format("sector %d at 0x%08X, %" PRIu64 " bytes, %ju in all", 127, 0x027F0000u,
                   uint64_t{1} << 40, uintmax_t{3}),
            "sector 127 at 0x027F0000, 1099511627776 bytes, 3 in all");
  EXPECT_EQ(Format("%s", ""), "");
  // A path far longer than any fixed buffer the texts were once written into.
  const std::string folder(5000, 'd');
  const std::string text = Format("%s/dump.txt could not be written whole.", folder.c_str());
  EXPECT_EQ(text, folder + "/dump.txt could not be written whole.");
}

}  // namespace
