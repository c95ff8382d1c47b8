// The bootstrap image "dwl87.spm" and the PC-side file and byte helpers.
// Failure codes of this family are reported under RESULT_LIB_PC_ERROR.
#pragma once

#include <cstdint>

#include "link/lib_pc_codes.h"

inline constexpr const char* kSpmFileName = "dwl87.spm";
inline constexpr uint32_t kSpmMaxBytes = 65535;
inline constexpr uint32_t kSpmBufferBytes = 65536;

// Loads "dwl87.spm" (project types 1 and 2 only) from the current directory
// into `buffer` (kSpmBufferBytes), its size into `length`. Returns 1,
// LIBPC_SPM_NOT_FOUND or LIBPC_SPM_TOO_LONG.
int32_t dwl12_4LoadSpmFile(uint32_t& length, uint8_t* buffer, int32_t projectType);

// 1 with the file's size in `size` when it exists, LIBPC_FILE_INFO_FAILED
// otherwise.
int32_t dwl12_2CalculateLengthOfFile(const char* path, int32_t* size);

// Reverses the order of the low `size` bytes of `value` into `result`.
// Returns 1, or LIBPC_BAD_BYTE_COUNT (result 0) for a size outside 1 to 4.
int32_t dwl12_5ConversionLittleBig(uint32_t value, uint32_t* result, int32_t size);

// Copies the part of `path` before its last backslash into `destination`
// (no terminator added: the caller zeroes it). Returns 1.
int32_t dwl12_6InitializeDefaultPath(char* destination, const char* path);
