// Writes the seed corpus of the image fuzz targets: small PNG files of every colour type, bit
// depth and interlacing, and small JPEG files (RGB, greyscale, progressive, CMYK), into
// DIR/png and DIR/jpeg, which are emptied first. Usage: image-fuzz-seeds DIR
#include "engine/image/Image.h"
#include "tests/engine/image/ImageFixtures.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
namespace fx = image_fixtures;

namespace {

// An empty buffer is refused like a failed write, so an encoder or fixture that yields nothing is
// reported under its file name and leaves no empty seed behind.
bool write(const fs::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty() && fx::writeFile((dir / name).string(), bytes))
        return true;
    std::fprintf(stderr, "image-fuzz-seeds: cannot write %s\n", (dir / name).c_str());
    return false;
}

std::vector<uint8_t> encoded(bool png, bool hasAlpha) {
    engine::Image image;
    // Neither 9 nor 7 is a multiple of 8, so a JPEG made from these pixels ends in partly filled
    // blocks on both edges.
    image.initWithPixels(9, 7, hasAlpha, fx::gradientPixels(9, 7, hasAlpha));
    std::vector<uint8_t> out;
    if (png)
        image.encodePng(out);
    else
        image.encodeJpeg(out, 80);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: image-fuzz-seeds DIR\n");
        return 2;
    }
    const fs::path pngDir = fs::path(argv[1]) / "png";
    const fs::path jpegDir = fs::path(argv[1]) / "jpeg";
    std::error_code error;
    // Removes DIR itself with all it holds, not just the two subfolders, so seeds of an earlier
    // run cannot mix with the new ones. A DIR that does not exist yet is no error.
    fs::remove_all(argv[1], error);
    fs::create_directories(pngDir, error);
    fs::create_directories(jpegDir, error);
    if (error) {
        std::fprintf(stderr, "image-fuzz-seeds: cannot create %s\n", argv[1]);
        return 1;
    }

    // The flags follow the names: "grey4-interlaced" sets the first, "palette2-trns" the second. A
    // new row needs a depth PNG allows for its colour type; a palette, for instance, stops at 8
    // bits.
    const fx::PngSpec specs[] = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey4-interlaced", PNG_COLOR_TYPE_GRAY, 4, true, false},
        {"grey16-trns", PNG_COLOR_TYPE_GRAY, 16, false, true},
        {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"palette2-trns", PNG_COLOR_TYPE_PALETTE, 2, false, true},
        {"palette8-interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, false},
        {"rgb16-interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
        {"rgb8-trns", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
    };
    bool ok = write(pngDir, "rgb.png", encoded(true, false)) &&
              write(pngDir, "rgba.png", encoded(true, true));
    // write() stands before "&& ok" so that the remaining files are still tried after a failure,
    // while one failure is enough for exit code 1. At 7 pixels a row, depths 1, 2 and 4 take 7, 14
    // and 28 bits, so those rows end inside a byte.
    for (const fx::PngSpec& spec : specs)
        ok = write(pngDir, std::string(spec.name) + ".png", fx::makePng(spec, 7, 5)) && ok;

    ok = write(jpegDir, "rgb.jpg", encoded(false, false)) && ok;
    ok = write(jpegDir, "grey.jpg", fx::makeJpeg(fx::JpegKind::Grey, 12, 10)) && ok;
    // 17 by 9 is one pixel past a multiple of 8 in both directions.
    ok = write(jpegDir, "progressive.jpg", fx::makeJpeg(fx::JpegKind::Progressive, 17, 9)) && ok;
    ok = write(jpegDir, "cmyk.jpg", fx::makeJpeg(fx::JpegKind::Cmyk, 8, 8)) && ok;
    return ok ? 0 : 1;
}
