// Small image files made on the fly for the image tests and the fuzz seeds: PNG flavours the
// engine's encoder never writes (palette, grey, 16-bit, interlaced), greyscale, CMYK and
// progressive JPEG, written with libpng and libjpeg directly, plus byte-level surgery
// (chunk CRCs, header fields) to make corrupt variants. Nothing here depends on GoogleTest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace image_fixtures {

// A deterministic RGB(A) test picture: smooth gradients, so that JPEG stays close.
std::vector<uint8_t> gradientPixels(int width, int height, bool hasAlpha);

struct PngSpec {
    const char* name;
    int colorType; // PNG_COLOR_TYPE_*
    int bitDepth;
    bool interlaced;
    bool withTrns; // a tRNS chunk (palette: per-entry alpha; grey/RGB: one transparent value)
};

// Writes a PNG whose samples follow a fixed pattern; expectedRgba gives the 8-bit RGBA that
// pixel (x, y) must decode to (alpha 255 where the file has none).
std::vector<uint8_t> makePng(const PngSpec& spec, int width, int height);
void expectedRgba(const PngSpec& spec, int x, int y, uint8_t rgba[4]);
bool pngHasAlpha(const PngSpec& spec);

enum class JpegKind { Grey, Cmyk, Progressive };
// Greyscale: sample (x, y) is greyValue(x, y). CMYK: 4 components. Progressive: RGB gradient.
std::vector<uint8_t> makeJpeg(JpegKind kind, int width, int height);
uint8_t greyValue(int x, int y);

// Offset of the first PNG chunk of this type (its length field), or npos.
size_t findPngChunk(const std::vector<uint8_t>& png, const char type[4]);
// Recomputes the CRC of the chunk starting at `offset`, after its data was edited.
void fixPngChunkCrc(std::vector<uint8_t>& png, size_t offset);
void putBigEndian32(uint8_t* at, uint32_t value);
// Offset of the first JPEG marker FF <code>, or npos.
size_t findJpegMarker(const std::vector<uint8_t>& jpeg, uint8_t code);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace image_fixtures
