// Operator texts for the status codes of the description files.
// Every code has a text; codes without one of their own share the last row.
#pragma once

#include <cstdint>

const char* FlashFileErrorText(int32_t code);
const char* TfsFileErrorText(int32_t code);
const char* ConfigFileErrorText(int32_t code);
