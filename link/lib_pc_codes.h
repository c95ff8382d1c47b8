// The failure codes of the PC-side file and byte helpers, reported under
// RESULT_LIB_PC_ERROR (the serial port's own failures come as the engine's
// negative codes). Each number is written here and nowhere else; the
// operator looks the messages up by number, so a number never changes.
#pragma once

#include <cstdint>

inline constexpr int32_t LIBPC_FILE_INFO_FAILED = 2;  // the file is absent or its size unreadable
inline constexpr int32_t LIBPC_SPM_NOT_FOUND = 3;     // "dwl87.spm" cannot be opened
inline constexpr int32_t LIBPC_SPM_TOO_LONG = 4;      // "dwl87.spm" is longer than 65,535 bytes
inline constexpr int32_t LIBPC_BAD_BYTE_COUNT = 5;    // a byte-order change of other than 1 to 4 bytes
