// libFuzzer target: PNG decoding through engine::Image (libpng's error path, the size checks,
// every colour type and bit depth), then the encoders on what decodes.
#include "fuzz/ImageFuzzCheck.h"

namespace {

uint32_t g_crcTable[256];

void makeCrcTable() {
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        g_crcTable[n] = c;
    }
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = g_crcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

// A mutated chunk almost never keeps a valid CRC, and libpng stops at the first bad CRC of a
// critical chunk: repairing them lets the mutations reach the chunk parsers and the pixel
// decoder. (Bad CRCs themselves are covered by the unit tests.)
void repairChunkCrcs(std::vector<uint8_t>& png) {
    size_t offset = 8;
    while (offset + 12 <= png.size()) {
        const uint8_t* at = &png[offset];
        const uint64_t length =
            uint64_t{at[0]} << 24 | uint64_t{at[1]} << 16 | uint64_t{at[2]} << 8 | at[3];
        if (length > png.size() - offset - 12)
            return;
        const uint32_t crc = crc32(&png[offset + 4], size_t(length) + 4);
        uint8_t* out = &png[offset + 8 + size_t(length)];
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        offset += 12 + size_t(length);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLog();
    makeCrcTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs that turned into JPEG belong to the other target.
    if (engine::Image::detectFormat(data, size) == engine::ImageFormat::Jpeg)
        return 0;
    std::vector<uint8_t> png(data, data + size);
    if (engine::Image::detectFormat(data, size) == engine::ImageFormat::Png)
        repairChunkCrcs(png);
    fuzz_support::checkImageBytes(png.data(), png.size());
    return 0;
}
