// The saved picture: the border's size, the paper, the painting and the line art at 70 % in its
// centre, upright, the border on top; a missing border or painting is no picture at all.
#include "colouring/detail/SavedPicture.h"

#include "engine/scene/RenderTexture.h"
#include "engine/testing/GLTestHarness.h"
#include "tests/framework/TemporaryResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Color4B;
using engine::testkit::pixelOf;

// A straight-alpha PNG of w x h, `colour(x, y)` with y from the bottom.
std::string pngOf(int w, int h, const std::function<Color4B(int, int)>& colour) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const Color4B c = colour(x, h - 1 - row);
            uint8_t* p = &pixels[(static_cast<size_t>(row) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    engine::Image image;
    EXPECT_TRUE(image.initWithPixels(w, h, true, std::move(pixels)));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(image.encodePng(bytes));
    return std::string(bytes.begin(), bytes.end());
}

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kPaper{250, 244, 230, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kInk{20, 20, 20, 255};
constexpr Color4B kFrame{0, 160, 0, 255};

// Canvas 200 x 100; border 180 x 100 with a 10-unit frame. At 70 % the canvas covers
// (20..160) x (15..85) of the border, centred on (90, 50).
class SavedPictureTest : public engine::testkit::GLTest {
protected:
    int surfaceWidth() const override { return 64; }
    int surfaceHeight() const override { return 64; }

    void SetUp() override {
        GLTest::SetUp();
        resources.write("paper.png", pngOf(200, 100, [](int, int) { return kPaper; }));
        // The line art: one horizontal line across the middle.
        resources.write("sketch.png", pngOf(200, 100, [](int, int y) {
                            return y >= 48 && y < 52 ? kInk : kClear;
                        }));
        resources.write("border.png", pngOf(180, 100, [](int x, int y) {
                            const bool frame = x < 10 || x >= 170 || y < 10 || y >= 90;
                            return frame ? kFrame : kClear;
                        }));
        // The painting: red in the top-left quarter of the canvas only, so that an upside-down
        // or mirrored painting shows.
        painting = engine::RenderTexture::create(200, 100);
        ASSERT_TRUE(painting);
        painting->clear(0, 0, 0, 0);
        engine::RefPtr<engine::Sprite> red(engine::Sprite::create(resources.fullPath("paper.png")));
        ASSERT_TRUE(red);
        red->setColor(engine::Color3B{255, 0, 0}); // paper tinted: (250, 0, 0)
        red->setScaleX(0.5f);
        red->setScaleY(0.5f);
        red->setPosition(engine::Vec2(50, 75));
        painting->begin();
        red->visit();
        painting->end();
    }

    colouring_detail::SavedPictureParts parts() const {
        return {resources.fullPath("paper.png"), painting ? painting->getTexture() : nullptr,
                resources.fullPath("sketch.png"), resources.fullPath("border.png")};
    }

    framework_test::TemporaryResources resources;
    engine::RefPtr<engine::RenderTexture> painting;
};

TEST_F(SavedPictureTest, PaintingAndLineArtAt70PercentUprightInsideTheBorder) {
    engine::Image picture;
    ASSERT_TRUE(colouring_detail::composeSavedPicture(parts(), picture));
    ASSERT_EQ(picture.width(), 180);
    ASSERT_EQ(picture.height(), 100);

    struct Probe {
        int x, y; // in the saved picture, y up
        Color4B expected;
        const char* what;
    };
    const Probe probes[] = {
        {2, 2, kFrame, "the border's frame"},
        {2, 50, kFrame, "the frame beside the line"},
        {12, 50, kClear, "outside the 70 % canvas, inside the window"},
        {40, 75, {250, 0, 0, 255}, "painted: the canvas's top-left quarter, upright"},
        {130, 75, kPaper, "unpainted paper at the top right"},
        {40, 25, kPaper, "unpainted paper at the bottom left"},
        {40, 50, kInk, "the line art over the painting... "},
        {130, 50, kInk, "...and over the paper"},
        {90, 50, kInk, "the centre"},
    };
    for (const Probe& probe : probes) {
        const Color4B actual = pixelOf(picture, probe.x, probe.y);
        EXPECT_TRUE(engine::testkit::colorsNear(actual, probe.expected, 3))
            << probe.what << " at (" << probe.x << ", " << probe.y
            << "): " << engine::testkit::describeColor(actual);
    }
}

TEST_F(SavedPictureTest, NoBorderOrNoPaintingGivesNoPicture) {
    colouring_detail::SavedPictureParts noBorder = parts();
    noBorder.borderPicture = resources.fullPath("missing.png");
    colouring_detail::SavedPictureParts noPainting = parts();
    noPainting.painting = nullptr;
    engine::Image picture;
    EXPECT_FALSE(colouring_detail::composeSavedPicture(noBorder, picture));
    EXPECT_FALSE(colouring_detail::composeSavedPicture(noPainting, picture));
}

TEST_F(SavedPictureTest, AMissingLineArtIsLeftOut) {
    colouring_detail::SavedPictureParts noSketch = parts();
    noSketch.sketchPicture = resources.fullPath("missing.png");
    engine::Image picture;
    ASSERT_TRUE(colouring_detail::composeSavedPicture(noSketch, picture));
    EXPECT_TRUE(engine::testkit::colorsNear(pixelOf(picture, 130, 50), kPaper, 3));
}

} // namespace
