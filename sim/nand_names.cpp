#include "sim/nand_names.h"

#include <cstdio>

namespace sim {

namespace {

// One run of the list: `count` entries named from `pattern`, whose numbers
// start at `first` (a single number), or run as two digits where the second
// goes from 1 to `perGroup` (menu11.txt .. menu84.txt).
struct Run {
  int count;
  const char* pattern;
  int first;
  int perGroup;  // 0 for a single number
};

constexpr Run kRuns[] = {
    {16, "User_Melody%02d.txt", 1, 0}, {32, "menu%d%d.txt", 0, 4},
    {4, "pbm%d.txt", 1, 0},            {4, "pbmg%d.txt", 1, 0},
    {4, "pbsv%d.txt", 1, 0},           {15, "Power_On%d.txt", 1, 0},
    {15, "Power_Off%d.txt", 1, 0},     {8, "WAP_image%02d.txt", 0, 0},
    {12, "WAP_melody%02d.txt", 0, 0},  {32, "IDLE_%d%d_ANIM.txt", 0, 8},
    {200, "SMS_DATA%03d.txt", 0, 0},
};

}  // namespace

std::string NandNameOfEntry(int entry) {
  if (entry < 0) return "";
  for (const Run& run : kRuns) {
    if (entry >= run.count) {
      entry -= run.count;
      continue;
    }
    char name[40];
    if (run.perGroup == 0) {
      std::snprintf(name, sizeof name, run.pattern, run.first + entry);
    } else {
      std::snprintf(name, sizeof name, run.pattern, 1 + entry / run.perGroup,
                    1 + entry % run.perGroup);
    }
    return name;
  }
  return "";
}

}  // namespace sim
