/*
 * Checks SHA-256 against known digests. Each text is hashed several times through DigestOf, cut
 * into pieces of different sizes, and the digest must not depend on the cuts.
 */
#include "installer/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The piece must not be 0, or the loop would not advance. An empty text adds nothing and goes
// straight from start to finish.
std::string DigestOf(const std::string& bytes, uint32_t piece) {
  Sha256 sha;
  StartSha256(&sha);
  for (size_t at = 0; at < bytes.size(); at += piece) {
    // The last piece may be shorter: 10 bytes in pieces of 7 are added as 7 and 3.
    uint32_t n =
        static_cast<uint32_t>(std::min<size_t>(piece, bytes.size() - at));
    AddToSha256(&sha, bytes.data() + at, n);
  }
  // 64 hex digits and the terminator.
  char hex[65];
  FinishSha256(&sha, hex);
  return hex;
}

// The standard's own examples and the usual long one, added whole and in
// pieces that cross the 64-byte blocks unevenly.
TEST(Sha256, GivesTheKnownDigests) {
  // The padding takes at least 9 bytes, so 55 bytes still fit one 64-byte block and 56 need a
  // second; 119 is the same edge one block later.
  struct Case {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmno"
       "p"
       "jklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Lengths about the padding's edges.
      {std::string(55, 'x'),
       "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
      {std::string(56, 'x'),
       "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
      {std::string(63, 'x'),
       "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
      {std::string(64, 'x'),
       "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
      {std::string(119, 'x'),
       "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
  };
  for (const Case& c : cases) {
    // The largest size adds any of these texts in one call.
    for (uint32_t piece : {1u, 7u, 64u, 1000u, 0xFFFFFFFFu}) {
      EXPECT_EQ(DigestOf(c.text, piece), c.digest)
          << c.text.substr(0, 20) << " in pieces of " << piece;
    }
  }
}

}  // namespace
