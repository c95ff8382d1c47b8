#include "cmd/nand_file_table.h"

#include <cstdio>

namespace {

// The bytes a file holds on the PC side, by family.
constexpr uint32_t kLongFileBytes = 32768;
constexpr uint32_t kMenuFileBytes = 20736;

// One family of the table: `count` names made by `name(k)` for k = 0..count-1.
struct Family {
  int count;
  uint32_t bytes;
  std::string (*name)(int k);
};

std::string format(const char* pattern, int a, int b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Two digits of which the second, 1 to `inner`, runs fastest.
int outerDigit(int k, int inner) { return k / inner + 1; }
int innerDigit(int k, int inner) { return k % inner + 1; }

// Power_On and Power_Off files are received as 32768 bytes like the others.
constexpr Family kFamilies[] = {
    {16, kLongFileBytes, [](int k) { return format("User_Melody%02d.txt", k + 1); }},
    {32, kMenuFileBytes,
     [](int k) { return format("menu%d%d.txt", outerDigit(k, 4), innerDigit(k, 4)); }},
    {4, kMenuFileBytes, [](int k) { return format("pbm%d.txt", k + 1); }},
    {4, kMenuFileBytes, [](int k) { return format("pbmg%d.txt", k + 1); }},
    {4, kMenuFileBytes, [](int k) { return format("pbsv%d.txt", k + 1); }},
    {15, kLongFileBytes, [](int k) { return format("Power_On%d.txt", k + 1); }},
    {15, kLongFileBytes, [](int k) { return format("Power_Off%d.txt", k + 1); }},
    {8, kLongFileBytes, [](int k) { return format("WAP_image%02d.txt", k); }},
    {12, kLongFileBytes, [](int k) { return format("WAP_melody%02d.txt", k); }},
    {32, kLongFileBytes,
     [](int k) { return format("IDLE_%d%d_ANIM.txt", outerDigit(k, 8), innerDigit(k, 8)); }},
    {200, kLongFileBytes, [](int k) { return format("SMS_DATA%03d.txt", k); }},
};

constexpr int familyTotal() {
  int total = 0;
  for (const Family& family : kFamilies) total += family.count;
  return total;
}
static_assert(familyTotal() == kNandFileCount, "the families fill the table exactly");

std::array<std::string, kNandFileCount> buildNames() {
  std::array<std::string, kNandFileCount> names;
  int index = 0;
  for (const Family& family : kFamilies) {
    for (int k = 0; k < family.count; ++k) names[index++] = family.name(k);
  }
  return names;
}

}  // namespace

const std::array<std::string, kNandFileCount> DUMPFileNumber = buildNames();

uint32_t NandFileBytes(int index) {
  if (index < 0) return 0;
  for (const Family& family : kFamilies) {
    if (index < family.count) return family.bytes;
    index -= family.count;
  }
  return 0;
}
