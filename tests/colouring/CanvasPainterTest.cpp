// Painting segments into the canvas: the one-pass stamps give the canvas of the composition
// through a coverage mask (stamps into a cleared scratch target, the fill cut by the mask with
// {destination alpha, zero}, the scratch laid over the canvas) up to 8-bit rounding, over a
// canvas that already holds paint, for rows in the middle, across an edge and wholly outside,
// with two fills and several tints; rows that share a fill are one draw call.
#include "colouring/detail/CanvasPainter.h"
#include "engine/image/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/testing/GLTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using colouring_detail::StampRow;
using engine::Color3B;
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

engine::RefPtr<engine::Sprite> canvasSizedSprite(engine::Texture2D* picture) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(picture);
    sprite->setPosition(Vec2(kWidth / 2.0f, kHeight / 2.0f));
    return sprite;
}

class CanvasPainterTest : public engine::testkit::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        stamp = engine::Sprite::createWithTexture(texture(32, 32, true, 255, 255, 255).get());
        stamp->setBlendFunc(engine::BlendFunc::alphaPremultiplied());
        paper = canvasSizedSprite(texture(kWidth, kHeight, false, 40, 90, 200).get());
        colouring = canvasSizedSprite(texture(kWidth, kHeight, false, 130, 10, 60).get());
        earlierPaint = canvasSizedSprite(texture(kWidth, kHeight, true, 0, 0, 120).get());
    }

    // A canvas holding some paint already (a soft round over the middle), the rows painted on.
    engine::RefPtr<engine::RenderTexture> paintedCanvas() {
        engine::RefPtr<engine::RenderTexture> canvas =
            engine::RenderTexture::create(kWidth, kHeight);
        EXPECT_TRUE(canvas);
        if (!canvas)
            return nullptr;
        canvas->beginWithClear(0, 0, 0, 0);
        earlierPaint->visit();
        canvas->end();
        return canvas;
    }

    static std::vector<uint8_t> pixelsOf(engine::RenderTexture* canvas) {
        engine::Image image;
        EXPECT_TRUE(canvas && canvas->readImage(image));
        return image.pixels();
    }

    std::vector<uint8_t> paintedInOnePass(const std::vector<StampRow>& rows) {
        engine::RefPtr<engine::RenderTexture> canvas = paintedCanvas();
        colouring_detail::paintStampRows(canvas.get(), stamp.get(), rows);
        return pixelsOf(canvas.get());
    }

    // The same rows composed a row at a time through a coverage mask in a scratch target.
    std::vector<uint8_t> paintedThroughMask(const std::vector<StampRow>& rows) {
        engine::RefPtr<engine::RenderTexture> canvas = paintedCanvas();
        engine::RefPtr<engine::RenderTexture> scratch =
            engine::RenderTexture::create(kWidth, kHeight);
        EXPECT_TRUE(scratch);
        if (!canvas || !scratch)
            return {};
        scratch->getSprite()->setBlendFunc(engine::BlendFunc::alphaPremultiplied());
        for (const StampRow& row : rows) {
            scratch->beginWithClear(0, 0, 0, 0);
            stamp->setScale(row.size / 32.0f);
            for (int i = 0; i < row.count; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(row.count);
                stamp->setPosition(row.from + (row.to - row.from) * t);
                stamp->visit();
            }
            const engine::BlendFunc fillBlend = row.fill->getBlendFunc();
            row.fill->setColor(row.tint);
            row.fill->setBlendFunc({engine::blend::DstAlpha, engine::blend::Zero});
            row.fill->visit();
            row.fill->setBlendFunc(fillBlend);
            row.fill->setColor({255, 255, 255});
            scratch->end();
            canvas->begin();
            scratch->getSprite()->visit();
            canvas->end();
        }
        return pixelsOf(canvas.get());
    }

    engine::RefPtr<engine::Sprite> stamp;
    engine::RefPtr<engine::Sprite> paper;
    engine::RefPtr<engine::Sprite> colouring;
    engine::RefPtr<engine::Sprite> earlierPaint;
};

TEST_F(CanvasPainterTest, OnePassGivesTheCanvasOfTheMaskComposition) {
    const Color3B red{229, 57, 53};
    const Color3B white{255, 255, 255};
    const std::vector<StampRow> rows = {
        {Vec2(40, 50), Vec2(140, 50), 10, 40, paper.get(), red},             // a typical segment
        {Vec2(100, 40), Vec2(110, 90), 3, 40, colouring.get(), white},       // across it, magic
        {Vec2(280, 190), Vec2(330, 230), 5, 25, paper.get(), {0, 128, 255}}, // the corner
        {Vec2(-60, -60), Vec2(-40, -40), 2, 20, paper.get(), red},           // wholly outside
        {Vec2(150, 100), Vec2(150, 100), 1, 7.3f, colouring.get(), white},   // between pixels
        {Vec2(20.5f, 170.25f), Vec2(60.75f, 120.5f), 4, 40, paper.get(), {33, 33, 33}},
        {Vec2(120, 60), Vec2(220, 160), 9, 60, paper.get(), white}, // the eraser, over paint
    };
    const std::vector<uint8_t> before = pixelsOf(paintedCanvas().get());
    const std::vector<uint8_t> onePass = paintedInOnePass(rows);
    const std::vector<uint8_t> throughMask = paintedThroughMask(rows);
    ASSERT_EQ(before.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    ASSERT_EQ(onePass.size(), before.size());
    ASSERT_EQ(throughMask.size(), before.size());

    // The one pass rounds to 8 bits after every stamp, the mask composition after every row's
    // mask and fill: channels differ by a unit or two, a little more where rows overlap, and
    // only where paint went. A wrong blend, tint or fill placement is off by tens.
    int largestDifference = 0;
    size_t painted = 0, paintedDifferently = 0, offByMoreThanOne = 0;
    for (size_t pixel = 0; pixel < before.size(); pixel += 4) {
        const bool changedByMask =
            !std::equal(&before[pixel], &before[pixel] + 4, &throughMask[pixel]);
        const bool changedInOnePass =
            !std::equal(&before[pixel], &before[pixel] + 4, &onePass[pixel]);
        painted += changedByMask;
        paintedDifferently += changedByMask != changedInOnePass;
        for (size_t channel = pixel; channel < pixel + 4; ++channel) {
            const int difference = std::abs(onePass[channel] - throughMask[channel]);
            largestDifference = std::max(largestDifference, difference);
            offByMoreThanOne += difference > 1;
        }
    }
    EXPECT_GT(painted, 10000u); // the rows did paint
    EXPECT_EQ(paintedDifferently, 0u);
    EXPECT_LE(largestDifference, 3);
    EXPECT_LT(offByMoreThanOne, painted / 20);
}

TEST_F(CanvasPainterTest, RowsSharingAFillAreOneDrawCall) {
    struct Case {
        std::vector<engine::Sprite*> fills; // one row each
        unsigned drawCalls;
    };
    const Case cases[] = {
        {{paper.get(), paper.get(), paper.get(), paper.get()}, 1},
        {{paper.get(), colouring.get(), colouring.get(), paper.get()}, 3},
        {{nullptr, colouring.get()}, 1}, // a row without a fill is skipped
    };
    for (const Case& c : cases) {
        std::vector<StampRow> rows;
        for (size_t i = 0; i < c.fills.size(); ++i)
            rows.push_back({Vec2(20, 20.0f + i * 40), Vec2(120, 20.0f + i * 40), 10, 40, c.fills[i],
                            Color3B{static_cast<uint8_t>(i * 60), 100, 200}});
        engine::RefPtr<engine::RenderTexture> canvas = paintedCanvas();
        engine::Renderer::getInstance().resetStats();
        colouring_detail::paintStampRows(canvas.get(), stamp.get(), rows);
        EXPECT_EQ(engine::Renderer::getInstance().stats().drawCalls, c.drawCalls);
    }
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
