// Decoding every PNG flavour and JPEG kind, and round trips through the encoders.
#include "engine/image/Image.h"
#include "tests/engine/image/ImageFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using engine::Image;
using engine::ImageError;
using engine::ImageFormat;
namespace fx = image_fixtures;

namespace {

Image imageFromPixels(int width, int height, bool hasAlpha) {
    Image image;
    // A non-fatal check, since googletest's fatal ones can only be used in functions that return
    // void.
    EXPECT_TRUE(
        image.initWithPixels(width, height, hasAlpha, fx::gradientPixels(width, height, hasAlpha)));
    return image;
}

// Largest and mean absolute difference over all samples.
struct Difference {
    int largest = 0;
    double mean = 0;
};

// Compares the first three channels of each pixel. `aStep` and `bStep` are the bytes per pixel of
// each buffer, so RGB can be held against RGBA with the alpha skipped. Both buffers must hold
// `pixelCount` pixels, and `pixelCount` must be above zero because the mean is divided by it.
Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int aStep,
                   int bStep, size_t pixelCount) {
    Difference result;
    long total = 0;
    for (size_t i = 0; i < pixelCount; ++i)
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(a[i * aStep + c]) - int(b[i * bStep + c]));
            result.largest = std::max(result.largest, d);
            total += d;
        }
    result.mean = double(total) / double(pixelCount * 3);
    return result;
}

TEST(ImageRoundTrip, PngKeepsEveryPixelExactly) {
    for (const bool hasAlpha : {true, false}) {
        SCOPED_TRACE(hasAlpha ? "RGBA" : "RGB");
        const Image original = imageFromPixels(37, 23, hasAlpha);
        std::vector<uint8_t> png;
        ASSERT_TRUE(original.encodePng(png));
        EXPECT_EQ(Image::detectFormat(png.data(), png.size()), ImageFormat::Png);

        Image decoded;
        ASSERT_TRUE(decoded.initWithBytes(png.data(), png.size()));
        EXPECT_EQ(decoded.width(), 37);
        EXPECT_EQ(decoded.height(), 23);
        EXPECT_EQ(decoded.hasAlpha(), hasAlpha);
        EXPECT_FALSE(decoded.isPremultiplied());
        EXPECT_EQ(decoded.sourceFormat(), ImageFormat::Png);
        EXPECT_EQ(decoded.lastError(), ImageError::None);
        // PNG is lossless, so the buffers are compared byte for byte, alpha included. This also
        // needs the decoder to leave the colours unmultiplied, as checked above.
        EXPECT_EQ(decoded.pixels(), original.pixels());
    }
}

TEST(ImageRoundTrip, JpegStaysWithinTolerance) {
    // RGBA input: the alpha channel is dropped and the colours kept.
    for (const bool hasAlpha : {false, true}) {
        SCOPED_TRACE(hasAlpha ? "RGBA input" : "RGB input");
        const Image original = imageFromPixels(64, 48, hasAlpha);
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(original.encodeJpeg(jpeg, 95));
        EXPECT_EQ(Image::detectFormat(jpeg.data(), jpeg.size()), ImageFormat::Jpeg);

        Image decoded;
        ASSERT_TRUE(decoded.initWithBytes(jpeg.data(), jpeg.size()));
        EXPECT_EQ(decoded.width(), 64);
        EXPECT_EQ(decoded.height(), 48);
        EXPECT_FALSE(decoded.hasAlpha());
        EXPECT_EQ(decoded.sourceFormat(), ImageFormat::Jpeg);
        // Fatal, because `compare` indexes the buffer with a step of 3 and does not check its
        // length.
        ASSERT_EQ(decoded.pixels().size(), size_t(64 * 48 * 3));
        // The decoded side has 3 bytes per pixel in both rounds, while the original has 4 in the
        // RGBA round, hence the separate steps.
        const Difference d =
            compare(decoded.pixels(), original.pixels(), 3, original.bytesPerPixel(), 64 * 48);
        // JPEG is lossy, so two limits apply: the mean catches a shift of the whole picture, the
        // largest difference a few badly wrong samples.
        EXPECT_LT(d.mean, 2.0);
        EXPECT_LT(d.largest, 24);
    }
}

TEST(ImageRoundTrip, JpegQualityChangesTheSizeAndIsClamped) {
    const Image original = imageFromPixels(64, 64, false);
    std::vector<uint8_t> low, high, belowRange, aboveRange;
    ASSERT_TRUE(original.encodeJpeg(low, 10));
    ASSERT_TRUE(original.encodeJpeg(high, 100));
    EXPECT_LT(low.size(), high.size());
    ASSERT_TRUE(original.encodeJpeg(belowRange, -5));
    ASSERT_TRUE(original.encodeJpeg(aboveRange, 250));
    std::vector<uint8_t> one;
    ASSERT_TRUE(original.encodeJpeg(one, 1));
    // Clamping is shown by identical output: -5 must give the same bytes as quality 1, and 250 the
    // same as quality 100. This relies on the encoder giving equal bytes for equal input.
    EXPECT_EQ(belowRange, one);
    EXPECT_EQ(aboveRange, high);
}

// Every PNG flavour becomes 8-bit RGB, or RGBA with an alpha channel or tRNS.
const fx::PngSpec kPngSpecs[] = {
    {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
    {"grey 2-bit interlaced", PNG_COLOR_TYPE_GRAY, 2, true, false},
    {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4, false, false},
    {"grey 8-bit with tRNS", PNG_COLOR_TYPE_GRAY, 8, false, true},
    {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, false},
    {"grey 16-bit with tRNS", PNG_COLOR_TYPE_GRAY, 16, false, true},
    {"grey+alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
    {"grey+alpha 16-bit interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false},
    {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1, false, false},
    {"palette 4-bit with tRNS", PNG_COLOR_TYPE_PALETTE, 4, false, true},
    {"palette 8-bit with tRNS interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true},
    {"RGB 8-bit interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
    {"RGB 8-bit with tRNS", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false},
    {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
    {"RGBA 8-bit interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
};

TEST(ImageDecode, EveryPngFlavourBecomesEightBitRgbOrRgba) {
    // At 1 bit per pixel a row of 13 fills one byte and 5 bits of a second one.
    constexpr int width = 13, height = 9; // odd sizes: partial bytes and partial Adam7 passes
    for (const fx::PngSpec& spec : kPngSpecs) {
        SCOPED_TRACE(spec.name);
        const std::vector<uint8_t> png = fx::makePng(spec, width, height);
        ASSERT_FALSE(png.empty());
        Image image;
        ASSERT_TRUE(image.initWithBytes(png.data(), png.size()));
        ASSERT_EQ(image.width(), width);
        ASSERT_EQ(image.height(), height);
        // The checks up to the buffer size are fatal because the loop below computes its offsets
        // from these values.
        ASSERT_EQ(image.hasAlpha(), fx::pngHasAlpha(spec));
        const int step = image.bytesPerPixel();
        ASSERT_EQ(image.pixels().size(), size_t(width * height * step));
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Filled with four channels, but only the first `step` are compared, so the alpha
                // value is ignored for RGB results.
                uint8_t expected[4];
                fx::expectedRgba(spec, x, y, expected);
                // Rows follow each other without padding: pixel (2, 1) of an RGB image starts at
                // byte (13 + 2) * 3 = 45.
                const uint8_t* actual = &image.pixels()[size_t((y * width + x) * step)];
                // The counter goes up only on a mismatch, and only the first three are reported
                // one by one, so a broken decoder does not flood the output. The check after the
                // loops still shows the full count.
                for (int c = 0; c < step; ++c)
                    if (actual[c] != expected[c] && wrong++ < 3)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": "
                                      << int(actual[c]) << " instead of " << int(expected[c]);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ImageDecode, GreyJpegBecomesRgbAndProgressiveJpegDecodes) {
    const std::vector<uint8_t> grey = fx::makeJpeg(fx::JpegKind::Grey, 32, 24);
    Image image;
    ASSERT_TRUE(image.initWithBytes(grey.data(), grey.size()));
    ASSERT_FALSE(image.hasAlpha());
    ASSERT_EQ(image.pixels().size(), size_t(32 * 24 * 3));
    int largest = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t* p = &image.pixels()[size_t((y * 32 + x) * 3)];
            // The three channels come from one grey sample and must be exactly equal. Only the
            // distance from the source value gets a tolerance, for the JPEG loss.
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "(" << x << ", " << y << ")";
            largest = std::max(largest, std::abs(int(p[0]) - int(fx::greyValue(x, y))));
        }
    EXPECT_LE(largest, 4);

    const std::vector<uint8_t> progressive = fx::makeJpeg(fx::JpegKind::Progressive, 40, 30);
    // Decodes into the image that still holds the grey picture. The new size and pixels must
    // replace the old ones.
    ASSERT_TRUE(image.initWithBytes(progressive.data(), progressive.size()));
    ASSERT_EQ(image.width(), 40);
    const Difference d = compare(image.pixels(), fx::gradientPixels(40, 30, false), 3, 3, 40 * 30);
    EXPECT_LT(d.mean, 2.0);
}

TEST(ImageThreads, DecodersShareNoStateBetweenThreads) {
    // The texture cache decodes on a worker thread while the render thread may decode too.
    const std::vector<uint8_t> png = fx::makePng(kPngSpecs[10], 31, 17);
    const std::vector<uint8_t> jpeg = fx::makeJpeg(fx::JpegKind::Progressive, 33, 21);
    std::vector<uint8_t> broken = jpeg;
    // Keeps the first half of the file, so decoding starts normally and then runs out of data.
    broken.resize(broken.size() / 2);
    // Decoded on this thread before the others start. The threads only read the references and the
    // encoded bytes, so these need no lock.
    Image pngReference, jpegReference;
    ASSERT_TRUE(pngReference.initWithBytes(png.data(), png.size()));
    ASSERT_TRUE(jpegReference.initWithBytes(jpeg.data(), jpeg.size()));

    testing_support::LogCapture log; // the broken file's lines, from every thread
    // The threads only count failures here, and the total is checked once they have been joined.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                // A separate image in each round, so anything the threads could still share would
                // lie inside the decoders.
                Image image;
                if (!image.initWithBytes(png.data(), png.size()) ||
                    image.pixels() != pngReference.pixels())
                    ++mismatches;
                if (!image.initWithBytes(jpeg.data(), jpeg.size()) ||
                    image.pixels() != jpegReference.pixels())
                    ++mismatches;
                // The cut file must fail, and with this exact error, even while other threads are
                // decoding intact files.
                if (image.initWithBytes(broken.data(), broken.size()) ||
                    image.lastError() != ImageError::Truncated)
                    ++mismatches;
            }
        });
    // The threads use this function's locals by reference, so they must end before any of those go
    // away. Joining also ensures that the counter and the captured log are complete before they
    // are read.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    // 4 threads times 20 rounds, with one line for each broken decode. The intact files must
    // therefore log nothing.
    EXPECT_EQ(log.lines().size(), 80u);
}

TEST(ImageDetectFormat, ReadsTheLeadingBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        ImageFormat expected;
    };
    // PNG needs its full 8-byte signature and JPEG its first three bytes. Further bytes do not
    // change the answer, and a shorter prefix is reported as unknown.
    const Case cases[] = {
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageFormat::Png},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, ImageFormat::Png},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, ImageFormat::Unknown},       // one byte short
        {{0x89, 'P', 'N', 'G', '\n', '\n', 0x1A, '\n'}, ImageFormat::Unknown}, // text-mode damage
        {{0xFF, 0xD8, 0xFF}, ImageFormat::Jpeg},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, ImageFormat::Jpeg},
        {{0xFF, 0xD8}, ImageFormat::Unknown},
        {{0xFF, 0xD9, 0xFF}, ImageFormat::Unknown},
        {{'G', 'I', 'F', '8', '9', 'a'}, ImageFormat::Unknown},
        {{}, ImageFormat::Unknown},
    };
    // The last case passes an empty vector, whose data pointer may be null, with size 0.
    for (const Case& c : cases)
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), c.bytes.size()), c.expected)
            << "bytes: " << c.bytes.size();
    // A null pointer with a non-zero size must be answered without reading from it.
    EXPECT_EQ(Image::detectFormat(nullptr, 8), ImageFormat::Unknown);
}

} // namespace
