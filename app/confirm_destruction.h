// The questions asked before the window destroys anything on the handset:
// what will be erased, with Cancel as the answer a stray Return gives.
#pragma once

#include <cstdint>
#include <string>

// "This erases NOR sectors 2 to 3, flash 0x02020000 to 0x0203FFFF, 128 KiB..."
std::string EraseQuestion(int32_t firstSector, int32_t lastSector);
// True when the operator chose to erase sectors first..last.
bool ConfirmNorErase(int32_t firstSector, int32_t lastSector);
// True when the operator chose to format the whole NAND volume.
bool ConfirmNandFormat();
