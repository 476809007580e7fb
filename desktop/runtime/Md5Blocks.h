#pragma once
// MD5's block function (RFC 1321), scheduled by hand for x86-64, for the desktop services'
// digests (org.playroom.host.desktop.NativeMd5 keeps the partial block and the padding).
// MD5 sets the pace of a download on the loopback, and this runs about a tenth faster than the
// JDK's intrinsic here; other targets have none and the services keep the JDK's.
#include <cstddef>
#include <cstdint>

namespace desktop {

/// True when this build has the block function.
constexpr bool kMd5BlocksBuilt =
#if defined(__x86_64__)
    true;
#else
    false;
#endif

/// Runs MD5's compression over `blocks` 64-byte blocks at `data`, updating `state` (A, B, C,
/// D). Only call it when kMd5BlocksBuilt.
void md5Blocks(std::uint32_t state[4], const unsigned char* data, std::size_t blocks);

} // namespace desktop
