// Clip layers through the real GL stencil: children are cut to the layer's rectangle in its
// transform, the background colour shows only when asked for and clipped, nested layers
// intersect, and the ninth nested layer draws nothing.
#include "widgets/LumoClipLayer.h"
#include "widgets/LumoStencil.h"

#include "WidgetTestSupport.h"
#include "engine/renderer/GL.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace widget_test;

namespace {

class LumoClipLayerTest : public WidgetTest {};

struct Probe {
    int x, y;
    Color4B expected;
};

struct ClipCase {
    std::string name;
    // Fills the clip layer (40 × 40 at (20, 20), in a scene with a blue background).
    std::function<void(LumoClipLayer*)> setUp;
    std::vector<Probe> probes;
};

TEST_F(LumoClipLayerTest, ChildrenAndColourAreCutToTheLayerInItsTransform) {
    const std::vector<ClipCase> cases = {
        {"a child larger than the layer shows only inside it",
         [](LumoClipLayer* clip) { clip->addChild(colorRect(kRed, Rect(-20, -20, 128, 128))); },
         {{21, 21, kRed}, {58, 58, kRed}, {18, 40, kBlue}, {40, 62, kBlue}, {100, 100, kBlue}}},
        {"without useBackgroundColor the colour is never drawn",
         [](LumoClipLayer* clip) {
             clip->setColor({0, 255, 0});
             clip->setOpacity(255);
             clip->addChild(colorRect(kRed, Rect(0, 0, 20, 40)));
         },
         {{30, 40, kRed}, {50, 40, kBlue}}},
        {"with useBackgroundColor the colour shows behind the children, clipped",
         [](LumoClipLayer* clip) {
             clip->setColor({0, 255, 0});
             clip->setOpacity(255);
             clip->setContentSize(Size(40, 40));
             clip->setUseBackgroundColor(true);
             clip->addChild(colorRect(kRed, Rect(0, 0, 20, 80)));
         },
         {{30, 40, kRed}, {50, 40, kGreen}, {30, 70, kBlue}, {70, 40, kBlue}}},
        {"scaled by 2 the clip doubles",
         [](LumoClipLayer* clip) {
             clip->setScale(2);
             clip->setAnchorPoint(Vec2(0, 0));
             clip->addChild(colorRect(kRed, Rect(-20, -20, 128, 128)));
         },
         {{21, 21, kRed}, {98, 98, kRed}, {102, 102, kBlue}}},
        {"rotated by 45 degrees the corners of the square are cut off",
         [](LumoClipLayer* clip) {
             clip->setRotation(45); // about its centre (40, 40)
             clip->addChild(colorRect(kRed, Rect(-20, -20, 128, 128)));
         },
         // The rotated square reaches 28.3 points from its centre along the axes.
         {{40, 40, kRed}, {40, 66, kRed}, {22, 22, kBlue}, {58, 58, kBlue}, {40, 70, kBlue}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = startScene();
        LumoClipLayer* clip = LumoClipLayer::create(kClear, 40, 40);
        ASSERT_TRUE(clip);
        clip->setPosition(20, 20);
        c.setUp(clip);
        scene->addChild(clip);
        drawFrame();
        for (const Probe& p : c.probes)
            EXPECT_PIXEL_NEAR(p.x, p.y, p.expected, 2);
        EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        director()->reset();
    }
}

TEST_F(LumoClipLayerTest, NestedLayersDrawInTheirIntersection) {
    Scene* scene = startScene();
    LumoClipLayer* outer = LumoClipLayer::create(kClear, 60, 60);
    LumoClipLayer* inner = LumoClipLayer::create(kClear, 60, 60);
    ASSERT_TRUE(outer && inner);
    outer->setPosition(10, 10); // 10..70
    inner->setPosition(30, 30); // 40..100 on screen
    inner->addChild(colorRect(kRed, Rect(-40, -40, 128, 128)));
    outer->addChild(inner);
    scene->addChild(outer);
    drawFrame();
    EXPECT_PIXEL_NEAR(55, 55, kRed, 2);
    EXPECT_PIXEL_NEAR(80, 55, kBlue, 2); // inside inner, outside outer
    EXPECT_PIXEL_NEAR(20, 20, kBlue, 2); // inside outer, outside inner
}

TEST_F(LumoClipLayerTest, TheNinthNestedLayerAndItsContentAreNotDrawn) {
    // Layer k covers [5(k+1), 5(k+1) + 100 - 10k] on both axes and shows its own grey level;
    // layer 7 (the eighth) also holds a red child larger than the screen, which it clips.
    Scene* scene = startScene();
    Node* parent = scene;
    std::vector<Color4B> colours;
    for (int k = 0; k < 9; ++k) {
        const auto level = static_cast<uint8_t>(20 + 25 * k);
        colours.push_back({level, level, level, 255});
        LumoClipLayer* clip = LumoClipLayer::create(colours.back(), 100 - 10 * k, 100 - 10 * k);
        ASSERT_TRUE(clip);
        clip->setPosition(5, 5);
        clip->setUseBackgroundColor(true);
        if (k == 7)
            clip->addChild(colorRect(kRed, Rect(-100, -100, 300, 300)));
        if (k == 8)
            clip->addChild(colorRect(kGreen, Rect(0, 0, 20, 20)));
        parent->addChild(clip);
        parent = clip;
    }
    drawFrame();
    EXPECT_PIXEL_NEAR(2, 2, kBlue, 2);
    for (int k = 0; k < 7; ++k) {
        const int inside = 5 * (k + 1) + 1; // inside layer k, outside layer k + 1
        EXPECT_PIXEL_NEAR(inside, inside, colours[k], 2) << "layer " << k;
    }
    EXPECT_PIXEL_NEAR(41, 41, kRed, 2); // the eighth clips its child to [40, 70]
    EXPECT_PIXEL_NEAR(39, 39, colours[6], 2);
    EXPECT_PIXEL_NEAR(71, 71, colours[6], 2);
    // The ninth ([45, 65]) draws neither its colour nor its green child.
    EXPECT_PIXEL_NEAR(50, 50, kRed, 2);
    EXPECT_PIXEL_NEAR(55, 55, kRed, 2);
    EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
}

TEST_F(LumoClipLayerTest, AnInvisibleClipLayerDrawsNothingAndTakesNoLayer) {
    Scene* scene = startScene();
    LumoClipLayer* clip = LumoClipLayer::create(kRed, 40, 40);
    ASSERT_TRUE(clip);
    clip->setUseBackgroundColor(true);
    clip->addChild(colorRect(kGreen, Rect(0, 0, 40, 40)));
    clip->setVisible(false);
    scene->addChild(clip);
    drawFrame();
    EXPECT_PIXEL_NEAR(20, 20, kBlue, 2);
}

TEST_F(LumoClipLayerTest, ClippingQueryCutsPointsOutsideTheLayerForEverythingInside) {
    LumoClipLayer* clip = LumoClipLayer::create(kClear, 40, 40);
    Node* child = Node::create();
    ASSERT_TRUE(clip && child);
    child->setPosition(10, 10);
    clip->addChild(child);
    EXPECT_TRUE(clip->hasClippingArea());
    EXPECT_FALSE(child->hasClippingArea());
    EXPECT_FALSE(child->checkClipped(Vec2(30, 30))); // (40, 40) in the layer: on its edge
    EXPECT_TRUE(child->checkClipped(Vec2(31, 0)));
    EXPECT_TRUE(child->checkClipped(Vec2(0, -11)));
}

} // namespace
