// SHA-256, written here because the core uses the standard library only and
// the static Windows build has no crypto library to link: the resume record
// proves the blocks it keeps with it, and a backup's checksums will too.
// A running hash: bytes are added as they come, and the digest of what was
// added so far can be taken at any moment without ending the hash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using Sha256Digest = std::array<uint8_t, 32>;

struct Sha256 {
  uint32_t state[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                       0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
  uint64_t bytes = 0;       // added so far
  uint8_t pending[64] = {};  // the start of a 64-byte block not yet hashed
};

// The digest of no bytes at all.
inline constexpr Sha256Digest kNoBytesSha256 = {
    0xE3, 0xB0, 0xC4, 0x42, 0x98, 0xFC, 0x1C, 0x14, 0x9A, 0xFB, 0xF4, 0xC8, 0x99, 0x6F, 0xB9, 0x24,
    0x27, 0xAE, 0x41, 0xE4, 0x64, 0x9B, 0x93, 0x4C, 0xA4, 0x95, 0x99, 0x1B, 0x78, 0x52, 0xB8, 0x55};

void Sha256Add(Sha256& hash, const void* data, size_t count);
// The digest of every byte added so far; `hash` itself goes on.
Sha256Digest Sha256Of(const Sha256& hash);
// The digest of `count` bytes in one call.
Sha256Digest Sha256Of(const void* data, size_t count);

// 64 lowercase hexadecimal digits, as sha256sum prints them, and back
// (either case); ParseSha256Hex is false on anything else.
std::string Sha256Hex(const Sha256Digest& digest);
bool ParseSha256Hex(const std::string& text, Sha256Digest* digest);
