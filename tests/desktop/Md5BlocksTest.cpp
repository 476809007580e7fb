// MD5's block function against the digests of RFC 1321's test suite and a message of many
// blocks; the padding is done here the way NativeMd5 does it in Java.
#include "desktop/runtime/Md5Blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Pads the whole message in memory, runs every block in one call and prints the resulting state as
// lower-case hex.
std::string md5Hex(const std::string& message) {
    std::vector<unsigned char> padded(message.begin(), message.end());
    padded.push_back(0x80);
    // Stops 8 bytes short of a block's end to leave room for the length. "abc" gets 52 zeros and
    // fills one block; 62 characters are already past 56 with the marker, so they run on into a
    // second.
    while (padded.size() % 64 != 56) {
        padded.push_back(0);
    }
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    // The bit count goes in low byte first: "abc" gives 24, stored as 18 00 and so on.
    for (int i = 0; i < 8; ++i) {
        padded.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    }
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    desktop::md5Blocks(state, padded.data(), padded.size() / 64);
    std::string hex;
    for (int i = 0; i < 16; ++i) {
        char digits[3];
        // Each state word is also read from its low byte up, so 0x67452301 would print as
        // 01234567.
        std::snprintf(digits, sizeof digits, "%02x", (state[i / 4] >> (8 * (i % 4))) & 0xff);
        hex += digits;
    }
    return hex;
}

} // namespace

TEST(Md5Blocks, GivesTheDigestsOfTheReferenceSuite) {
    // This must come before any call to md5Hex, which needs the block function.
    if (!desktop::kMd5BlocksBuilt) {
        GTEST_SKIP() << "no block function on this target";
    }
    struct Case {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.digest, md5Hex(c.message)) << c.message.size() << " bytes";
    }
}
