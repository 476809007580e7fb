// The pictures a capture makes on the CPU: the merge's sizes (capped at 2048 a side and shrunk
// by three quarters down to 32), the centred square, the character over the photo with its
// alpha and cut at the edges, and the filtering of the scaled square.
#include "camera/detail/PhotoComposer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using camera_detail::CharacterPlacement;
using camera_detail::SquarePhoto;

// A photo of `side` x `side` RGB pixels from a function of (x, y).
template <typename Colour>
SquarePhoto photoOf(int side, Colour colour) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::vector<uint8_t> rgb = colour(x, y);
            pixels.insert(pixels.end(), rgb.begin(), rgb.end());
        }
    SquarePhoto photo;
    EXPECT_TRUE(photo.picture.initWithPixels(side, side, false, std::move(pixels)));
    photo.side = side;
    return photo;
}

std::vector<int> pixelAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.pixels().data() +
                       (static_cast<size_t>(y) * image.width() + x) * image.bytesPerPixel();
    return std::vector<int>(p, p + image.bytesPerPixel());
}

::testing::AssertionResult near(const std::vector<int>& got, const std::vector<int>& want,
                                int tolerance) {
    for (size_t i = 0; i < want.size(); ++i)
        if (i >= got.size() || std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << ::testing::PrintToString(got) << " is not " << ::testing::PrintToString(want);
    return ::testing::AssertionSuccess();
}

TEST(PhotoComposerTest, MergeSidesStartAtThePhotoCappedAndShrinkByThreeQuarters) {
    struct Case {
        int photoSide;
        std::vector<int> sides;
    };
    const Case cases[] = {
        {3000, {2048, 1536, 1152, 864, 648, 486, 364, 273, 204, 153, 114, 85, 63, 47, 35}},
        {600, {600, 450, 337, 252, 189, 141, 105, 78, 58, 43, 32}},
        {40, {40}},
        {31, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camera_detail::mergeSides(c.photoSide), c.sides) << c.photoSide;
}

TEST(PhotoComposerTest, TheCentredSquareOfAPictureOfEveryShape) {
    EXPECT_EQ(camera_detail::centredSquare(engine::Size(900, 600)), engine::Rect(150, 0, 600, 600));
    EXPECT_EQ(camera_detail::centredSquare(engine::Size(480, 640)), engine::Rect(0, 80, 480, 480));
    EXPECT_EQ(camera_detail::centredSquare(engine::Size(256, 256)), engine::Rect(0, 0, 256, 256));
}

TEST(PhotoComposerTest, TheCharacterGoesOverThePhotoWithItsAlphaAndIsCutAtTheEdges) {
    const SquarePhoto photo = photoOf(100, [](int, int) {
        return std::vector<uint8_t>{0, 0, 255};
    });
    // 20 x 20 straight RGBA: opaque red on the left, green at half coverage on the right.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            rgba.insert(rgba.end(), x < 10 ? std::initializer_list<uint8_t>{255, 0, 0, 255}
                                           : std::initializer_list<uint8_t>{0, 255, 0, 128});
    // The pixels a case checks, rows from the top; x -1: none.
    struct Pixel {
        int x = -1, y = -1;
    };
    struct Case {
        const char* name;
        engine::Vec2 centre; // preview points, from the bottom-left corner
        Pixel red, halfGreen, photoOnly;
    };
    const Case cases[] = {
        {"inside", engine::Vec2(25, 25), {40, 50}, {60, 50}, {80, 50}},
        {"over the bottom-left corner", engine::Vec2(0, 0), {}, {10, 90}, {10, 75}},
        {"over the top-right corner", engine::Vec2(50, 50), {90, 10}, {}, {70, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterPlacement character;
        ASSERT_TRUE(character.picture.initWithPixels(20, 20, true, rgba));
        // Its 20 points over a preview of 50 points: 40 pixels of the merge, centred there.
        character.size = engine::Size(20, 20);
        character.previewSide = 50;
        character.centre = c.centre;
        const std::optional<engine::Image> merged = camera_detail::mergePhoto(photo, character);
        ASSERT_TRUE(merged);
        ASSERT_EQ(merged->width(), 100);
        ASSERT_FALSE(merged->hasAlpha());
        if (c.red.x >= 0) {
            EXPECT_TRUE(near(pixelAt(*merged, c.red.x, c.red.y), {255, 0, 0}, 2));
        }
        // Green at half coverage over the blue photo.
        if (c.halfGreen.x >= 0) {
            EXPECT_TRUE(near(pixelAt(*merged, c.halfGreen.x, c.halfGreen.y), {0, 128, 127}, 2));
        }
        EXPECT_TRUE(near(pixelAt(*merged, c.photoOnly.x, c.photoOnly.y), {0, 0, 255}, 0));
    }
}

TEST(PhotoComposerTest, TheSquareIsCopiedAtItsOwnSizeAveragedSmallerAndSmoothBigger) {
    // Upright lines one pixel wide every six pixels, white on black, in a 900 x 600 picture
    // whose centred square starts at x 150.
    const SquarePhoto wide = [] {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 900; ++x) {
                const uint8_t v = x % 6 == 0 ? 255 : 0;
                pixels.insert(pixels.end(), {v, v, v});
            }
        SquarePhoto photo;
        EXPECT_TRUE(photo.picture.initWithPixels(900, 600, false, std::move(pixels)));
        photo.left = 150;
        photo.side = 600;
        return photo;
    }();
    const engine::Image same = camera_detail::scaledSquare(wide, 600, false);
    for (int x : {0, 1, 5, 6, 299, 300, 599})
        EXPECT_EQ(pixelAt(same, x, 7)[0], (x + 150) % 6 == 0 ? 255 : 0) << x;
    // Reduced six times, every pixel away from the edges averages its six columns (a sixth of
    // white), never a line or a gap that aliases.
    const engine::Image small = camera_detail::scaledSquare(wide, 100, true);
    ASSERT_EQ(small.bytesPerPixel(), 4);
    for (int x = 2; x < 98; x += 5)
        EXPECT_TRUE(near(pixelAt(small, x, 50), {43, 43, 43, 255}, 3)) << x;

    // Enlarged from black to white, the steps rise smoothly and the ends keep their colours.
    const SquarePhoto ramp =
        photoOf(2, [](int x, int) { return std::vector<uint8_t>(3, x ? 255 : 0); });
    const engine::Image big = camera_detail::scaledSquare(ramp, 8, false);
    EXPECT_EQ(pixelAt(big, 0, 0)[0], 0);
    EXPECT_EQ(pixelAt(big, 7, 0)[0], 255);
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(pixelAt(big, x, 3)[0], pixelAt(big, x - 1, 3)[0]) << x;
    EXPECT_GT(pixelAt(big, 3, 3)[0], 40);
    EXPECT_LT(pixelAt(big, 3, 3)[0], 128);
}

TEST(PhotoComposerTest, ACanvasThatCannotBeMadeIsTriedThreeQuartersSmallerDownTo32) {
    const SquarePhoto photo = photoOf(64, [](int, int) { return std::vector<uint8_t>{9, 9, 9}; });
    CharacterPlacement character;
    character.previewSide = 64;
    std::vector<int> asked;
    const auto refuseAbove = [&asked](int limit) {
        return [&asked, limit](int side, std::vector<uint8_t>& pixels) {
            asked.push_back(side);
            return side <= limit && camera_detail::makeCanvas(side, pixels);
        };
    };
    const std::optional<engine::Image> merged =
        camera_detail::mergePhoto(photo, character, refuseAbove(40));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->width(), 36);
    EXPECT_EQ(asked, (std::vector<int>{64, 48, 36}));
    asked.clear();
    EXPECT_FALSE(camera_detail::mergePhoto(photo, character, refuseAbove(20)));
    EXPECT_EQ(asked, (std::vector<int>{64, 48, 36}));
}

} // namespace
