// The handset's own list of the NAND files that can be fetched by selector.
// The simulated handset keeps it apart from the tool's table, so that a wrong
// entry on the tool's side shows up as a test failure instead of being copied.
#pragma once

#include <string>

namespace sim {

// Files with a selector: selector s stands for entry s - 3 of the list.
inline constexpr int kNandNameCount = 342;

// The name of entry `entry` (0..kNandNameCount-1), or "" outside the list.
std::string NandNameOfEntry(int entry);

}  // namespace sim
