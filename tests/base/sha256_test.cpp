// The hand-written SHA-256 against the published test vectors, and the
// running hash: bytes added in any pieces give the digest of the whole, and
// taking a digest midway does not end the hash.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Hashes a string's bytes in one call and returns the digest in the hex form the vectors are
// written in.
std::string HexOf(const std::string& text) { return Sha256Hex(Sha256Of(text.data(), text.size())); }

TEST(Sha256, GivesThePublishedDigests) {
  struct Vector {
    std::string message;
    const char* digest;
  };
  // The messages are empty, 3 bytes, 56 bytes (with 1 + 8 padding bytes this needs a second
  // 64-byte block), 112 bytes, and a million bytes.
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
       "nopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Vector& v : vectors) {
    // On failure the length is printed rather than the message, since the last message is a
    // million characters.
    EXPECT_EQ(HexOf(v.message), v.digest) << v.message.size() << " bytes";
  }
  // A null pointer with length zero must hash like the empty message and equal the library's
  // constant.
  EXPECT_EQ(Sha256Of(nullptr, 0), kNoBytesSha256);
}

// Lengths around the block and padding edges (55, 56, 63, 64 bytes ...)
// added in pieces of every size from 1 to 70 give the one-call digest.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  // Byte i is i*7+1 modulo 256, so pieces taken from different offsets differ and a misplaced
  // piece changes the digest.
  std::vector<uint8_t> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  // The lengths straddle the points where the 8-byte length still fits after the data in the last
  // block or needs one more: 55/56/57, 63/64/65, 119/120 (64 + 56) and 128.
  for (const size_t length : {size_t{0}, size_t{1}, size_t{55}, size_t{56}, size_t{57}, size_t{63}, size_t{64},
                              size_t{65}, size_t{119}, size_t{120}, size_t{128}, size_t{300}}) {
    const Sha256Digest whole = Sha256Of(bytes.data(), length);
    for (size_t piece = 1; piece <= 70; ++piece) {
      Sha256 hash;
      // The last piece is cut to what remains. For length 55 in pieces of 20, the calls add 20, 20
      // and 15 bytes.
      for (size_t at = 0; at < length; at += piece) {
        Sha256Add(hash, bytes.data() + at, std::min(piece, length - at));
      }
      // ASSERT stops at the first mismatch; otherwise 12 lengths times 70 piece sizes could print
      // 840 failures.
      ASSERT_EQ(Sha256Of(hash), whole) << length << " bytes in pieces of " << piece;
    }
  }
}

TEST(Sha256, ADigestMidwayLeavesTheHashGoingOn) {
  Sha256 hash;
  Sha256Add(hash, "ab", 2);
  // Taking a digest must not finish the running hash in place. The digest after "ab" is that of
  // "ab", and adding "c" afterwards gives the digest of "abc".
  EXPECT_EQ(Sha256Hex(Sha256Of(hash)), HexOf("ab"));
  Sha256Add(hash, "c", 1);
  EXPECT_EQ(Sha256Hex(Sha256Of(hash)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, HexReadsBackAndRefusesWhatIsNoDigest) {
  const Sha256Digest digest = Sha256Of("abc", 3);
  Sha256Digest parsed{};
  // Hex written by Sha256Hex parses back to the same digest, and the upper-case form below is
  // accepted too.
  ASSERT_TRUE(ParseSha256Hex(Sha256Hex(digest), &parsed));
  EXPECT_EQ(parsed, digest);
  ASSERT_TRUE(ParseSha256Hex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", &parsed));
  EXPECT_EQ(parsed, digest);
  // A refused text must leave the output untouched; this copy is what every refusal is compared
  // against.
  const Sha256Digest untouched = parsed;
  // The inputs are empty, 8 digits, 63 digits, 66 digits, and 64 characters whose first is not
  // hex; each is refused.
  for (const char* text : {"", "ba7816bf", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015a",
                           "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015adad",
                           "ga7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}) {
    EXPECT_FALSE(ParseSha256Hex(text, &parsed)) << text;
    EXPECT_EQ(parsed, untouched) << text;
  }
}

}  // namespace
