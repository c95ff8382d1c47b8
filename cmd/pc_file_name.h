// The PC file name that a handset path is stored under.
#pragma once

#include <cstddef>
#include <string>

// The last component of the first `length` bytes of `path` (after its last
// "/", or the whole path when it has none), when that component can be used
// as a plain file name on Windows and on Linux: not empty, not "." or "..",
// no path separator, drive colon, wildcard, quote, control character, trailing
// dot or blank, and no reserved device name. Returns false otherwise.
bool PcFileNameFromPath(const char* path, size_t length, std::string& name);
