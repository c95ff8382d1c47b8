/*
 * Implements the SHA-256 running hash declared in the header. Sha256Add passes bytes through a
 * 64-byte pending buffer into compress, which folds each full block into the eight-word state.
 * Sha256Of pads a copy of the hash, so the caller's hash can keep growing after a digest is taken.
 * The hex helpers turn a 32-byte digest into 64 hexadecimal characters and back.
 */
#include "base/sha256.h"

#include <cstring>

namespace {

constexpr size_t kBlock = 64;

// The standard SHA-256 round constants, one for each of the 64 rounds of compress, indexed by the
// round number.
constexpr uint32_t kRound[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

// Rotate right. Every call here uses n from 2 to 25, so the shift by 32 - n never reaches 32,
// which would be undefined for a 32-bit value.
constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(uint32_t state[8], const uint8_t* block) {
  uint32_t w[64];
  // The block's 16 words are read big-endian, as SHA-256 requires, whatever the host's byte order.
  for (int i = 0; i < 16; ++i) {
    w[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<uint32_t>(block[4 * i + 2]) << 8 | static_cast<uint32_t>(block[4 * i + 3]);
  }
  // Message schedule: each later word mixes four earlier ones. All sums wrap modulo 2^32 through
  // uint32_t arithmetic.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  // 64 rounds run on working copies of the state. Each round shifts a..h down by one and feeds the
  // new values into a and e.
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
    const uint32_t choice = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + choice + kRound[i] + w[i];
    const uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The working values are added back into the state rather than replacing it, which chains this
  // block onto every earlier one.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

// The value of one hex digit in either case, or -1 for any other character, which ParseSha256Hex
// treats as a failure.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void Sha256Add(Sha256& hash, const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // held is the number of bytes of a partial block already waiting in pending. It comes from the
  // old total, before the total grows by count.
  size_t held = static_cast<size_t>(hash.bytes % kBlock);
  hash.bytes += count;
  // The waiting block is topped up first, and if the new data does not fill it the call returns
  // with the block still pending. Example: with held 60 and count 10, 4 bytes complete the block
  // and are hashed, and the other 6 go on below.
  if (held > 0) {
    const size_t take = count < kBlock - held ? count : kBlock - held;
    std::memcpy(hash.pending + held, bytes, take);
    bytes += take;
    count -= take;
    held += take;
    if (held < kBlock) return;
    compress(hash.state, hash.pending);
  }
  // Whole blocks are hashed straight from the caller's buffer without copying. A tail under 64
  // bytes stays in pending for the next call.
  for (; count >= kBlock; bytes += kBlock, count -= kBlock) compress(hash.state, bytes);
  if (count > 0) std::memcpy(hash.pending, bytes, count);
}

Sha256Digest Sha256Of(const Sha256& hash) {
  Sha256 last = hash;
  const uint64_t bits = hash.bytes * 8;
  // A 0x80 byte, zeros up to 8 bytes short of a block's end, then the length in bits.
  uint8_t padding[kBlock + 8] = {0x80};
  const size_t held = static_cast<size_t>(hash.bytes % kBlock);
  // zeros counts the 0x80 byte as well, and brings the total to 56 mod 64. Example: held 50 gives
  // 6 and a single block. Held 60 gives 60, which spills into a second block.
  const size_t zeros = held < kBlock - 8 ? kBlock - 8 - held : 2 * kBlock - 8 - held;
  Sha256Add(last, padding, zeros);
  uint8_t length[8];
  // The bit length goes in big-endian. With the total now at 56 mod 64, these 8 bytes end exactly
  // on a block boundary, so nothing is left pending.
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Sha256Add(last, length, sizeof length);
  Sha256Digest digest;
  // Each state word becomes four digest bytes, most significant first.
  for (int i = 0; i < 8; ++i) {
    digest[4 * i] = static_cast<uint8_t>(last.state[i] >> 24);
    digest[4 * i + 1] = static_cast<uint8_t>(last.state[i] >> 16);
    digest[4 * i + 2] = static_cast<uint8_t>(last.state[i] >> 8);
    digest[4 * i + 3] = static_cast<uint8_t>(last.state[i]);
  }
  return digest;
}

Sha256Digest Sha256Of(const void* data, size_t count) {
  Sha256 hash;
  Sha256Add(hash, data, count);
  return Sha256Of(hash);
}

std::string Sha256Hex(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * digest.size());
  for (const uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

bool ParseSha256Hex(const std::string& text, Sha256Digest* digest) {
  Sha256Digest parsed;
  // Any length other than exactly 64 characters is refused before a digit is read.
  if (text.size() != 2 * parsed.size()) return false;
  for (size_t i = 0; i < parsed.size(); ++i) {
    const int high = hexValue(text[2 * i]);
    const int low = hexValue(text[2 * i + 1]);
    // One bad character fails the whole parse. *digest is written only after every pair has been
    // read, so on failure it is left as it was.
    if (high < 0 || low < 0) return false;
    parsed[i] = static_cast<uint8_t>(high << 4 | low);
  }
  *digest = parsed;
  return true;
}
