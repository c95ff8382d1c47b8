// The DUMPER_COM<n> variables of the environment, which put any device
// behind a COM number.
#pragma once

#include <map>
#include <string>

inline constexpr int kHighestComNumber = 255;  // the port number travels in one byte

// COM number -> device, for every well-formed variable with a value.
std::map<int, std::string> ComVariables();
