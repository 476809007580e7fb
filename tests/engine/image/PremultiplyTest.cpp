// Premultiplied alpha: rounding to nearest, done once, undone when saving.
#include "engine/image/Image.h"
#include "tests/engine/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Image;

namespace {

TEST(ImagePremultiply, RoundsToNearest) {
    struct Case {
        uint8_t colour, alpha, expected;
    };
    // Truncating c × a / 255 would give 0 for (1, 128) and (2, 64), and 127 for (255, 128).
    const Case cases[] = {
        {255, 128, 128}, {1, 128, 1},   {1, 127, 0},     {2, 64, 1},  {128, 128, 64},
        {100, 51, 20},   {77, 255, 77}, {255, 255, 255}, {200, 0, 0}, {0, 200, 0},
        {254, 1, 1},     {127, 1, 0},   {128, 1, 1},
    };
    std::vector<uint8_t> pixels;
    for (const Case& c : cases)
        pixels.insert(pixels.end(), {c.colour, c.colour, c.colour, c.alpha});
    Image image;
    ASSERT_TRUE(image.initWithPixels(int(std::size(cases)), 1, true, pixels));
    image.premultiplyAlpha();
    EXPECT_TRUE(image.isPremultiplied());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint8_t* p = &image.pixels()[i * 4];
        EXPECT_EQ(int(p[0]), int(cases[i].expected))
            << int(cases[i].colour) << " x " << int(cases[i].alpha);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        EXPECT_EQ(p[3], cases[i].alpha); // alpha itself is kept
    }

    // A second call does not multiply again.
    const std::vector<uint8_t> once = image.pixels();
    image.premultiplyAlpha();
    EXPECT_EQ(image.pixels(), once);
}

TEST(ImagePremultiply, EveryColourAndAlphaRoundsToNearest) {
    // All 65,536 pairs against the real-number definition (no tie exists: 255 is odd), in each
    // of the three colour channels with different values, so that a channel mixed up with
    // another or with alpha shows.
    const auto green = [](int colour) { return 255 - colour; };
    const auto blue = [](int colour) { return colour ^ 0x5a; };
    std::vector<uint8_t> pixels;
    for (int alpha = 0; alpha < 256; ++alpha)
        for (int colour = 0; colour < 256; ++colour)
            pixels.insert(pixels.end(), {uint8_t(colour), uint8_t(green(colour)),
                                         uint8_t(blue(colour)), uint8_t(alpha)});
    Image image;
    ASSERT_TRUE(image.initWithPixels(256, 256, true, pixels));
    image.premultiplyAlpha();
    int mismatches = 0;
    for (int alpha = 0; alpha < 256; ++alpha)
        for (int colour = 0; colour < 256; ++colour) {
            const uint8_t* p = &image.pixels()[size_t(alpha * 256 + colour) * 4];
            const int inputs[3] = {colour, green(colour), blue(colour)};
            for (int c = 0; c < 3; ++c)
                if (p[c] != std::lround(inputs[c] * alpha / 255.0))
                    ++mismatches;
            if (p[3] != alpha)
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(ImagePremultiply, DoesNothingWithoutAlpha) {
    const std::vector<uint8_t> pixels = image_fixtures::gradientPixels(4, 4, false);
    Image image;
    ASSERT_TRUE(image.initWithPixels(4, 4, false, pixels));
    image.premultiplyAlpha();
    EXPECT_FALSE(image.isPremultiplied());
    EXPECT_EQ(image.pixels(), pixels);
}

TEST(ImagePremultiply, SavedPngHasStraightAlpha) {
    // Straight colours survive premultiply + encode + decode within one step of rounding;
    // fully transparent pixels come back black.
    const std::vector<uint8_t> straight = image_fixtures::gradientPixels(16, 16, true);
    Image image;
    ASSERT_TRUE(image.initWithPixels(16, 16, true, straight));
    image.premultiplyAlpha();
    std::vector<uint8_t> png;
    ASSERT_TRUE(image.encodePng(png));
    EXPECT_TRUE(image.isPremultiplied()); // encoding leaves the image itself alone

    Image decoded;
    ASSERT_TRUE(decoded.initWithBytes(png.data(), png.size()));
    EXPECT_FALSE(decoded.isPremultiplied());
    int checked = 0;
    for (size_t i = 0; i < straight.size(); i += 4) {
        const int alpha = straight[i + 3];
        ASSERT_EQ(decoded.pixels()[i + 3], alpha);
        for (int c = 0; c < 3; ++c) {
            const int got = decoded.pixels()[i + c];
            if (alpha == 0) {
                EXPECT_EQ(got, 0);
            } else {
                // One premultiplied step is worth 255 / alpha straight steps.
                const int tolerance = (255 + alpha - 1) / alpha;
                EXPECT_LE(std::abs(got - int(straight[i + c])), tolerance)
                    << "pixel " << i / 4 << " alpha " << alpha;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);

    // Pixels handed over as premultiplied are treated the same way.
    Image given;
    ASSERT_TRUE(given.initWithPixels(1, 1, true, {64, 32, 0, 128}, true));
    EXPECT_TRUE(given.isPremultiplied());
    ASSERT_TRUE(given.encodePng(png));
    ASSERT_TRUE(decoded.initWithBytes(png.data(), png.size()));
    EXPECT_EQ(decoded.pixels(), (std::vector<uint8_t>{128, 64, 0, 128}));
}

} // namespace
