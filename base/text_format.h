// printf into a std::string, for the texts the tool shows and writes: the
// string is as long as the text, so a long path is never cut short, and the
// compiler checks the arguments against the format.
#pragma once

#include <string>

// DUMPER_PRINTF_FORMAT is the format family of the C library the program
// calls, set by the build: MinGW-w64's own printf takes %ju and %llu where
// Microsoft's would not.
std::string Format(const char* format, ...) __attribute__((format(DUMPER_PRINTF_FORMAT, 1, 2)));
