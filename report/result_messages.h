// Operator texts for a result record (kind, code), as the result panels and
// the command-line tool show them.
#pragma once

#include <cstdint>
#include <string>

// The text written into the result panel for (kind, code); empty for the
// kinds whose panel carries its own text (0, and 6 with code 4) and for the
// kinds that show nothing. Kinds 2 and 3 give the description-file texts.
std::string ResultMessage(int32_t kind, int32_t code);
