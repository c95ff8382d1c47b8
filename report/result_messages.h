// Operator texts for a result record (kind, code), as the result panels and
// the command-line tool show them.
#pragma once

#include <cstdint>
#include <string>

// The time-out panel's own text (kind 6, code 4), which the display does not write.
extern const char* const kBootTimeoutText;

// The text written into the result panel for (kind, code): empty for kind 0
// and for the kinds that show nothing; kBootTimeoutText for kind 6, code 4;
// the description-file texts for kinds 2 and 3.
std::string ResultMessage(int32_t kind, int32_t code);
