// Nine-slice sprites keep their corners unstretched; colour layers blend by their opacity over
// what is below them, with either blend function, and work with the fade actions' cast.
#include "tests/engine/scene/DrawTestUtil.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/SpriteFrame.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace draw_test;

namespace {

class NineSliceTest : public DrawTest {
protected:
    // 6 × 6 pixels: 2 × 2 corners red (top-left), green (top-right), blue (bottom-left),
    // white (bottom-right), everything else grey.
    static RefPtr<Texture2D> makePanel() {
        std::vector<Color4B> pixels(36, kGrey);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Columns and rows 0 and 1 form one side and 4 and 5 the other. Rows 2 and 3 and
                // columns 2 and 3 stay grey, which gives edges and a centre that stretch without a
                // visible change.
                const bool left = x < 2, right = x >= 4, top = y < 2, bottom = y >= 4;
                Color4B& p = pixels[static_cast<size_t>(y * 6 + x)];
                if (left && top)
                    p = kRed;
                else if (right && top)
                    p = kGreen;
                else if (left && bottom)
                    p = kBlue;
                else if (right && bottom)
                    p = kWhite;
            }
        }
        return makeTexture(6, 6, pixels);
    }
};

TEST_F(NineSliceTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    RefPtr<Texture2D> texture = makePanel();
    ASSERT_TRUE(texture);
    // The rectangle is the part that stretches: it starts at 2 and is 2 wide in a 6 pixel picture,
    // which leaves 6 - 2 - 2 = 2 on the far side too.
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture), Rect(2, 2, 2, 2));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getInsetLeft(), 2);
    EXPECT_EQ(panel->getInsetBottom(), 2);
    EXPECT_EQ(panel->getCapInsets(), Rect(2, 2, 2, 2));
    panel->setPreferredSize({40, 30});
    EXPECT_EQ(panel->getContentSize(), Size(40, 30));
    panel->setAnchorPoint({0, 0});
    panel->setPosition(10, 10);
    panel->visit();

    struct Corner {
        int x, y; // bottom-left pixel of the 2 × 2 corner on screen
        Color4B color;
    };
    // The panel covers x from 10 to 49 and y from 10 to 39, so the right corners start at 10 + 40
    // - 2 = 48 and the upper ones at 10 + 30 - 2 = 38. Screen y runs up, so the picture's top row
    // ends up at the high values.
    const Corner corners[] = {{10, 38, kRed}, {48, 38, kGreen}, {10, 10, kBlue}, {48, 10, kWhite}};
    for (const Corner& c : corners) {
        SCOPED_TRACE(testkit::describeColor(c.color));
        EXPECT_TRUE(regionNear(c.x, c.y, 2, 2, c.color, 2));
    }
    // Right next to each corner the edges start: grey, so the corners were not stretched.
    EXPECT_PIXEL_NEAR(12, 39, kGrey, 2);
    EXPECT_PIXEL_NEAR(11, 37, kGrey, 2);
    EXPECT_PIXEL_NEAR(47, 10, kGrey, 2);
    EXPECT_PIXEL_NEAR(49, 12, kGrey, 2);
    // Between the corners lie 40 - 4 = 36 by 30 - 4 = 26 pixels.
    EXPECT_TRUE(regionNear(12, 12, 36, 26, kGrey, 2)); // stretched centre and edges
    // The first column and the first row past the box must be untouched.
    EXPECT_PIXEL_NEAR(50, 25, kClear, 0);
    EXPECT_PIXEL_NEAR(25, 40, kClear, 0);
}

TEST_F(NineSliceTest, ContentSmallerThanTheInsetsShrinksTheCornersInsideTheBox) {
    RefPtr<Texture2D> texture = makePanel();
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture), Rect(2, 2, 2, 2));
    ASSERT_TRUE(panel);
    // The corners need 2 + 2 = 4 in each direction, more than the 3 by 2 given here, so at full
    // size they would overlap or stick out.
    panel->setPreferredSize({3, 2});
    const std::vector<Quad> quads = panel->buildQuads();
    ASSERT_FALSE(quads.empty());
    for (const Quad& q : quads) {
        // The vertices are checked in the panel's own space, where the box runs from 0 to its
        // size; nothing has to be drawn for this.
        for (const Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            EXPECT_GE(v->x, 0);
            EXPECT_LE(v->x, 3);
            EXPECT_GE(v->y, 0);
            EXPECT_LE(v->y, 2);
        }
    }
}

TEST_F(NineSliceTest, AZeroCapInsetsRectCutsInThirds) {
    RefPtr<Texture2D> texture = makePanel();
    NineSliceSprite* panel =
        NineSliceSprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
    ASSERT_TRUE(panel);
    // A third of 6 is 2, so the result equals the insets given by hand in the tests above. The
    // preferred size starts as the frame's own size.
    EXPECT_EQ(panel->getCapInsets(), Rect(2, 2, 2, 2));
    EXPECT_EQ(panel->getPreferredSize(), Size(6, 6));
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrame(nullptr), nullptr);
}

class LayerColorTest : public DrawTest {};

TEST_F(LayerColorTest, OpacityBlendsOverTheBackgroundWithEitherBlendFunction) {
    struct Case {
        uint8_t opacity;
        BlendFunc blend;
    };
    // Full, partial and zero opacity. Both blend functions have to give the same colour for the
    // same opacity.
    const Case cases[] = {
        {255, BlendFunc::alphaPremultiplied()},    {128, BlendFunc::alphaPremultiplied()},
        {64, BlendFunc::alphaPremultiplied()},     {0, BlendFunc::alphaPremultiplied()},
        {128, BlendFunc::alphaNonPremultiplied()}, {64, BlendFunc::alphaNonPremultiplied()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "opacity " << int(c.opacity) << " blend src " << c.blend.src);
        Renderer::getInstance().clear({0, 0, 0, 0});
        LayerColor* background = LayerColor::create({0, 0, 255, 255}, 128, 128);
        // The overlay covers only the left half, so x = 30 shows the mix and x = 100 the bare
        // background.
        LayerColor* overlay = LayerColor::create({255, 0, 0, 255}, 64, 128);
        ASSERT_TRUE(background && overlay);
        overlay->setOpacity(c.opacity); // what the fade actions do
        overlay->setBlendFunc(c.blend);
        background->addChild(overlay);
        background->visit();

        const int a = c.opacity;
        // Adding 127 before the division rounds to the nearest value. For opacity 128 this gives
        // red 128 and blue 127.
        const Color4B mixed{static_cast<uint8_t>((255 * a + 127) / 255), 0,
                            static_cast<uint8_t>((255 * (255 - a) + 127) / 255), 255};
        const Color4B actual = pixelAt(30, 60);
        // Alpha is fixed at 255 here, so this compares colour alone for both blend functions. The
        // whole pixel with its alpha is compared below for the premultiplied one only.
        EXPECT_TRUE(testkit::colorsNear({actual.r, actual.g, actual.b, 255}, mixed, 2))
            << testkit::describeColor(actual) << " instead of " << testkit::describeColor(mixed);
        if (c.blend == BlendFunc::alphaPremultiplied()) {
            EXPECT_PIXEL_NEAR(30, 60, mixed, 2);
        }
        EXPECT_PIXEL_NEAR(100, 60, kBlue, 0); // outside the overlay
    }
}

TEST_F(LayerColorTest, IsAColourNodeWithAWindowSizedDefaultAndResizes) {
    LayerColor* layer = LayerColor::create({10, 20, 30, 40});
    ASSERT_TRUE(layer);
    auto* rgba = dynamic_cast<NodeRGBA*>(layer);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->getColor(), Color3B({10, 20, 30}));
    EXPECT_EQ(rgba->getOpacity(), 40);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->changeWidthAndHeight(30, 20);
    EXPECT_EQ(layer->getContentSize(), Size(30, 20));
    // Each call changes one side and keeps the other, so the two together lead from 30 by 20 to 5
    // by 6.
    layer->changeWidth(5);
    layer->changeHeight(6);
    EXPECT_EQ(layer->getContentSize(), Size(5, 6));

    // Opacity cascades from a parent that cascades, as a fading menu or popup does.
    LayerColor* parent = LayerColor::create({0, 0, 0, 255}, 10, 10);
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(layer);
    parent->setOpacity(128);
    // The child's own opacity of 40 is scaled by the parent's: 40 * 128 / 255 = 20 in whole
    // numbers, with the fraction dropped.
    EXPECT_EQ(layer->getDisplayedOpacity(), 40 * 128 / 255);
}

} // namespace
