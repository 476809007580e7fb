#include "desktop/runtime/Md5Blocks.h"

#include <cstring>

#if defined(__x86_64__)

// One step is a = b + ((a + f(b, c, d) + x[k] + t) <<< s), with b the previous step's result,
// so the chain from b to the new a sets the speed. Each step adds x[k] + t to a first (a and
// the constants are old), works out the part of f that does not need b, and only then takes b:
//   F = d ^ (b & (c ^ d))     and, xor, add, rotate, add: 5 on the chain
//   G = (b & d) + (c & ~d)    the two halves share no bit, so the b-free one is added early: 4
//   H = b ^ (c ^ d)           4
//   I = c ^ (b | ~d)          5
// about 4.5 cycles a byte. Compilers put the constants' additions on the chain and schedule the
// same expressions a third slower (gcc 12, clang 14 here), hence the assembly. The vector units'
// three-input logic would shorten f, but their operations take two cycles here against one.

// The four step kinds as assembly templates over the operands named by MD5_OPERANDS.
#define MD5_BEGIN "addl %[x], %[a]\n\taddl %[t], %[a]\n\t"
#define MD5_END "addl %[f], %[a]\n\troll %[s], %[a]\n\taddl %[b], %[a]"
#define MD5_OPERANDS(A, B, C, D, K, T, S)                                                          \
    : [a] "+r"(A), [f] "=&r"(f)                                                                    \
    : [b] "r"(B), [c] "r"(C), [d] "r"(D), [x] "m"(x[K]), [t] "i"(static_cast<std::int32_t>(T)),   \
      [s] "I"(S)                                                                                   \
    : "cc"
#define MD5_F_BODY "movl %[c], %[f]\n\txorl %[d], %[f]\n\tandl %[b], %[f]\n\txorl %[d], %[f]\n\t"
#define MD5_G_BODY                                                                                 \
    "movl %[d], %[f]\n\tnotl %[f]\n\tandl %[c], %[f]\n\taddl %[f], %[a]\n\t"                       \
    "movl %[d], %[f]\n\tandl %[b], %[f]\n\t"
#define MD5_H_BODY "movl %[c], %[f]\n\txorl %[d], %[f]\n\txorl %[b], %[f]\n\t"
#define MD5_I_BODY "movl %[d], %[f]\n\tnotl %[f]\n\torl %[b], %[f]\n\txorl %[c], %[f]\n\t"
#define MD5_F(...) asm(MD5_BEGIN MD5_F_BODY MD5_END MD5_OPERANDS(__VA_ARGS__))
#define MD5_G(...) asm(MD5_BEGIN MD5_G_BODY MD5_END MD5_OPERANDS(__VA_ARGS__))
#define MD5_H(...) asm(MD5_BEGIN MD5_H_BODY MD5_END MD5_OPERANDS(__VA_ARGS__))
#define MD5_I(...) asm(MD5_BEGIN MD5_I_BODY MD5_END MD5_OPERANDS(__VA_ARGS__))

namespace desktop {

void md5Blocks(std::uint32_t state[4], const unsigned char* data, std::size_t blocks) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t x[16]; // the block's words (x86-64 is little-endian, as MD5 is)
        std::memcpy(x, data, sizeof x);
        std::uint32_t f;
        const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

        MD5_F(a, b, c, d, 0, 0xd76aa478, 7);
        MD5_F(d, a, b, c, 1, 0xe8c7b756, 12);
        MD5_F(c, d, a, b, 2, 0x242070db, 17);
        MD5_F(b, c, d, a, 3, 0xc1bdceee, 22);
        MD5_F(a, b, c, d, 4, 0xf57c0faf, 7);
        MD5_F(d, a, b, c, 5, 0x4787c62a, 12);
        MD5_F(c, d, a, b, 6, 0xa8304613, 17);
        MD5_F(b, c, d, a, 7, 0xfd469501, 22);
        MD5_F(a, b, c, d, 8, 0x698098d8, 7);
        MD5_F(d, a, b, c, 9, 0x8b44f7af, 12);
        MD5_F(c, d, a, b, 10, 0xffff5bb1, 17);
        MD5_F(b, c, d, a, 11, 0x895cd7be, 22);
        MD5_F(a, b, c, d, 12, 0x6b901122, 7);
        MD5_F(d, a, b, c, 13, 0xfd987193, 12);
        MD5_F(c, d, a, b, 14, 0xa679438e, 17);
        MD5_F(b, c, d, a, 15, 0x49b40821, 22);

        MD5_G(a, b, c, d, 1, 0xf61e2562, 5);
        MD5_G(d, a, b, c, 6, 0xc040b340, 9);
        MD5_G(c, d, a, b, 11, 0x265e5a51, 14);
        MD5_G(b, c, d, a, 0, 0xe9b6c7aa, 20);
        MD5_G(a, b, c, d, 5, 0xd62f105d, 5);
        MD5_G(d, a, b, c, 10, 0x02441453, 9);
        MD5_G(c, d, a, b, 15, 0xd8a1e681, 14);
        MD5_G(b, c, d, a, 4, 0xe7d3fbc8, 20);
        MD5_G(a, b, c, d, 9, 0x21e1cde6, 5);
        MD5_G(d, a, b, c, 14, 0xc33707d6, 9);
        MD5_G(c, d, a, b, 3, 0xf4d50d87, 14);
        MD5_G(b, c, d, a, 8, 0x455a14ed, 20);
        MD5_G(a, b, c, d, 13, 0xa9e3e905, 5);
        MD5_G(d, a, b, c, 2, 0xfcefa3f8, 9);
        MD5_G(c, d, a, b, 7, 0x676f02d9, 14);
        MD5_G(b, c, d, a, 12, 0x8d2a4c8a, 20);

        MD5_H(a, b, c, d, 5, 0xfffa3942, 4);
        MD5_H(d, a, b, c, 8, 0x8771f681, 11);
        MD5_H(c, d, a, b, 11, 0x6d9d6122, 16);
        MD5_H(b, c, d, a, 14, 0xfde5380c, 23);
        MD5_H(a, b, c, d, 1, 0xa4beea44, 4);
        MD5_H(d, a, b, c, 4, 0x4bdecfa9, 11);
        MD5_H(c, d, a, b, 7, 0xf6bb4b60, 16);
        MD5_H(b, c, d, a, 10, 0xbebfbc70, 23);
        MD5_H(a, b, c, d, 13, 0x289b7ec6, 4);
        MD5_H(d, a, b, c, 0, 0xeaa127fa, 11);
        MD5_H(c, d, a, b, 3, 0xd4ef3085, 16);
        MD5_H(b, c, d, a, 6, 0x04881d05, 23);
        MD5_H(a, b, c, d, 9, 0xd9d4d039, 4);
        MD5_H(d, a, b, c, 12, 0xe6db99e5, 11);
        MD5_H(c, d, a, b, 15, 0x1fa27cf8, 16);
        MD5_H(b, c, d, a, 2, 0xc4ac5665, 23);

        MD5_I(a, b, c, d, 0, 0xf4292244, 6);
        MD5_I(d, a, b, c, 7, 0x432aff97, 10);
        MD5_I(c, d, a, b, 14, 0xab9423a7, 15);
        MD5_I(b, c, d, a, 5, 0xfc93a039, 21);
        MD5_I(a, b, c, d, 12, 0x655b59c3, 6);
        MD5_I(d, a, b, c, 3, 0x8f0ccc92, 10);
        MD5_I(c, d, a, b, 10, 0xffeff47d, 15);
        MD5_I(b, c, d, a, 1, 0x85845dd1, 21);
        MD5_I(a, b, c, d, 8, 0x6fa87e4f, 6);
        MD5_I(d, a, b, c, 15, 0xfe2ce6e0, 10);
        MD5_I(c, d, a, b, 6, 0xa3014314, 15);
        MD5_I(b, c, d, a, 13, 0x4e0811a1, 21);
        MD5_I(a, b, c, d, 4, 0xf7537e82, 6);
        MD5_I(d, a, b, c, 11, 0xbd3af235, 10);
        MD5_I(c, d, a, b, 2, 0x2ad7d2bb, 15);
        MD5_I(b, c, d, a, 9, 0xeb86d391, 21);

        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

} // namespace desktop

#endif
