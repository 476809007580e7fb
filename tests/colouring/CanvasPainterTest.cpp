// Painting a segment into the canvas: the scissored passes give exactly the canvas of the
// whole-canvas passes, over a canvas that already holds paint, for rows in the middle, across
// an edge and wholly outside.
#include "colouring/detail/CanvasPainter.h"
#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/testing/GLTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using colouring_detail::Clip;
using colouring_detail::StampRow;
using engine::Vec2;

constexpr int kWidth = 300;
constexpr int kHeight = 200;

engine::RefPtr<engine::Texture2D> texture(int w, int h, bool soft, uint8_t r, uint8_t g,
                                          uint8_t b) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
            const float edge = 1.0f - (dx * dx + dy * dy) / (w * w / 4.0f);
            const uint8_t alpha = soft ? static_cast<uint8_t>(edge > 0 ? edge * 255 : 0) : 255;
            p[0] = static_cast<uint8_t>((x * 7 + r) & 0xff);
            p[1] = static_cast<uint8_t>((y * 5 + g) & 0xff);
            p[2] = b;
            p[3] = alpha;
        }
    auto result = engine::makeRef<engine::Texture2D>();
    EXPECT_TRUE(result->initWithRgbaPixels(pixels.data(), w, h, false));
    return result;
}

class CanvasPainterTest : public engine::testkit::GLTest {
protected:
    // A canvas painted by `rows`, clipped or not, through one scratch target.
    std::vector<uint8_t> paint(const std::vector<StampRow>& rows, Clip clip) {
        engine::RefPtr<engine::RenderTexture> canvas =
            engine::RenderTexture::create(kWidth, kHeight);
        engine::RefPtr<engine::RenderTexture> scratch =
            engine::RenderTexture::create(kWidth, kHeight);
        EXPECT_TRUE(canvas && scratch);
        if (!canvas || !scratch)
            return {};
        canvas->clear(0, 0, 0, 0);
        scratch->clear(0.3f, 0.2f, 0.1f, 0.5f); // stale content must not leak through
        scratch->getSprite()->setBlendFunc(engine::BlendFunc::alphaPremultiplied());
        engine::RefPtr<engine::Sprite> stamp =
            engine::Sprite::createWithTexture(texture(32, 32, true, 255, 255, 255).get());
        stamp->setBlendFunc({engine::blend::One, engine::blend::OneMinusSrcAlpha});
        engine::RefPtr<engine::Sprite> fill =
            engine::Sprite::createWithTexture(texture(kWidth, kHeight, false, 40, 90, 200).get());
        fill->setPosition(Vec2(kWidth / 2.0f, kHeight / 2.0f));
        fill->setBlendFunc({engine::blend::DstAlpha, engine::blend::Zero});
        for (const StampRow& row : rows)
            colouring_detail::paintStampRow(canvas.get(), scratch.get(), stamp.get(), fill.get(),
                                            row, clip);
        engine::Image image;
        EXPECT_TRUE(canvas->readImage(image));
        return image.pixels();
    }
};

TEST_F(CanvasPainterTest, ClippedSegmentsGiveTheCanvasOfWholeCanvasPasses) {
    const std::vector<StampRow> rows = {
        {Vec2(40, 50), Vec2(140, 50), 10, 40},     // a typical segment
        {Vec2(100, 40), Vec2(110, 90), 3, 40},     // across the first one
        {Vec2(280, 190), Vec2(330, 230), 5, 25},   // across the top right corner
        {Vec2(-60, -60), Vec2(-40, -40), 2, 20},   // wholly outside
        {Vec2(150, 100), Vec2(150, 100), 1, 7.3f}, // a small stamp between pixels
        {Vec2(20.5f, 170.25f), Vec2(60.75f, 120.5f), 4, 40},
    };
    const std::vector<uint8_t> clipped = paint(rows, Clip::SegmentBox);
    const std::vector<uint8_t> whole = paint(rows, Clip::WholeCanvas);
    ASSERT_EQ(clipped.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    ASSERT_EQ(clipped.size(), whole.size());
    size_t painted = 0, differing = 0;
    for (size_t i = 3; i < whole.size(); i += 4)
        painted += whole[i] != 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differing += whole[i] != clipped[i];
    EXPECT_GT(painted, 5000u); // the rows did paint
    EXPECT_EQ(differing, 0u);
}

TEST_F(CanvasPainterTest, TheStampBoxCoversTheStampsAndStaysOnTheCanvas) {
    struct Case {
        StampRow row;
        colouring_detail::PixelBox box;
    };
    const Case cases[] = {
        // Ten stamps of 40 from (40, 50) to (130, 50): 20 on each side, one pixel of margin.
        {{Vec2(40, 50), Vec2(140, 50), 10, 40}, {19, 29, 132, 42}},
        {{Vec2(5, 5), Vec2(5, 5), 1, 40}, {0, 0, 26, 26}},
        {{Vec2(-100, 50), Vec2(-90, 50), 1, 40}, {0, 29, 0, 42}},
        {{Vec2(290, 195), Vec2(290, 195), 2, 40}, {269, 174, 31, 26}},
    };
    for (const Case& c : cases) {
        const colouring_detail::PixelBox box =
            colouring_detail::stampBox(c.row, engine::Size(32, 32), kWidth, kHeight);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
    }
}

} // namespace
