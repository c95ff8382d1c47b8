// Reading a description file whole, by its bare name in the current directory.
#pragma once

#include <cstdint>
#include <vector>

// Reads every byte of the file into `bytes`. False when the file cannot be
// opened for reading or its length cannot be taken.
bool ReadDescriptionFile(const char* name, std::vector<uint8_t>& bytes);
