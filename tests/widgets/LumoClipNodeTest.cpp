// Clip nodes through the real GL stencil: the first child with z-order 0 or more is the mask,
// its pixels above the alpha threshold decide where the later children draw, the children
// before it draw unclipped (even when no stencil layer is left), and every node of the mask
// gets its own program back (and the alpha-tested program its reference).
#include "widgets/LumoClipNode.h"
#include "widgets/LumoClipLayer.h"
#include "widgets/LumoStencil.h"

#include "WidgetTestSupport.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderCache.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using namespace widget_test;
using engine::testkit::colorsNear;
using engine::testkit::describeColor;

namespace {

class LumoClipNodeTest : public WidgetTest {
protected:
    // 8 × 1 texels whose alpha rises from 0 to 255 in equal steps (0, 36, 73, 109, 146, 182,
    // 219, 255): a mask with a soft edge.
    void SetUp() override {
        WidgetTest::SetUp();
        std::vector<Color4B> ramp;
        for (int i = 0; i < 8; ++i)
            ramp.push_back(whiteAlpha(static_cast<uint8_t>(i * 255 / 7)));
        m_softMask = makeTexture(8, 1, ramp);
        ASSERT_TRUE(m_softMask);
    }
    void TearDown() override {
        m_softMask.reset();
        WidgetTest::TearDown();
    }
    // The soft mask scaled by 8, covering x 32..96, y 60..68 (texel i: x 32 + 8i .. 40 + 8i).
    Sprite* softMaskSprite() {
        Sprite* sprite = Sprite::createWithTexture(m_softMask);
        sprite->setScale(8);
        sprite->setPosition(64, 64);
        return sprite;
    }
    // Which of the eight texel columns show the red content (true) or the background.
    std::vector<bool> redColumns() {
        std::vector<bool> red;
        for (int i = 0; i < 8; ++i) {
            const Color4B c = pixelAt(36 + 8 * i, 64);
            EXPECT_TRUE(colorsNear(c, kRed, 2) || colorsNear(c, kBlue, 2))
                << "column " << i << ": " << describeColor(c);
            red.push_back(colorsNear(c, kRed, 2));
        }
        return red;
    }

    RefPtr<Texture2D> m_softMask;
};

TEST_F(LumoClipNodeTest, TheAlphaThresholdDecidesWhereASoftMaskCuts) {
    struct Case {
        float threshold;
        std::vector<bool> red;
    };
    const Case cases[] = {
        // Every pixel that is not fully transparent.
        {0.0f, {false, true, true, true, true, true, true, true}},
        // The half-transparent edge: 109 / 255 is below one half, 146 / 255 above.
        {0.5f, {false, false, false, false, true, true, true, true}},
        {0.9f, {false, false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        Scene* scene = startScene();
        LumoClipNode* clip = LumoClipNode::create();
        ASSERT_TRUE(clip);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(softMaskSprite());
        clip->addChild(colorRect(kRed, Rect(0, 0, 128, 128)));
        scene->addChild(clip);
        drawFrame();
        EXPECT_EQ(redColumns(), c.red);
        // Outside the mask the content is cut away; the mask itself is not visible.
        EXPECT_PIXEL_NEAR(64, 90, kBlue, 2);
        director()->reset();
    }
}

TEST_F(LumoClipNodeTest, EveryNodeOfAMaskSubtreeMarksAndGetsItsProgramBack) {
    Scene* scene = startScene();
    LumoClipNode* clip = LumoClipNode::create();
    Node* mask = Node::create();
    Sprite* picture = softMaskSprite();
    ASSERT_TRUE(clip && mask && picture);
    ShaderProgram* plain = ShaderCache::getInstance().getProgram(ShaderKind::PositionTextureColor);
    ASSERT_EQ(picture->getShaderProgram(), plain);
    ShaderProgram* alphaTest =
        ShaderCache::getInstance().getProgram(ShaderKind::PositionTextureColorAlphaTest);
    ASSERT_NE(alphaTest, nullptr);
    alphaTest->setAlphaReference(0.25f); // somebody else's setting
    mask->addChild(picture);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(mask);
    clip->addChild(colorRect(kRed, Rect(0, 0, 128, 128)));
    scene->addChild(clip);
    drawFrame();
    EXPECT_EQ(redColumns(),
              (std::vector<bool>{false, false, false, false, true, true, true, true}));
    EXPECT_EQ(picture->getShaderProgram(), plain);
    EXPECT_FLOAT_EQ(alphaTest->alphaReference(), 0.25f);
    alphaTest->setAlphaReference(0);
}

TEST_F(LumoClipNodeTest, ChildrenBeforeTheMaskDrawUnclippedEvenWithoutAStencilLayerLeft) {
    // depth: clip layers around the clip node. With seven, the clip node gets the eighth
    // stencil layer; with eight, none is left.
    for (int depth : {7, 8}) {
        SCOPED_TRACE(depth);
        Scene* scene = startScene();
        Node* parent = scene;
        for (int i = 0; i < depth; ++i) {
            LumoClipLayer* layer = LumoClipLayer::create(kClear, 128, 128);
            parent->addChild(layer);
            parent = layer;
        }
        LumoClipNode* clip = LumoClipNode::create();
        ASSERT_TRUE(clip);
        clip->addChild(colorRect(kGreen, Rect(0, 0, 20, 20)), -1);
        clip->addChild(softMaskSprite());
        clip->addChild(colorRect(kRed, Rect(0, 0, 128, 128)), 1);
        parent->addChild(clip);
        drawFrame();
        EXPECT_PIXEL_NEAR(10, 10, kGreen, 2);
        EXPECT_PIXEL_NEAR(92, 64, depth == 7 ? kRed : kBlue, 2);
        EXPECT_PIXEL_NEAR(64, 90, kBlue, 2);
        EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
        director()->reset();
    }
}

TEST_F(LumoClipNodeTest, ChildrenAreTakenInTheOrderTheyWereAdded) {
    // The negative child added after the mask comes after it in the stored order: it is one
    // of the clipped children, not a background.
    Scene* scene = startScene();
    LumoClipNode* clip = LumoClipNode::create();
    ASSERT_TRUE(clip);
    clip->addChild(softMaskSprite());
    clip->addChild(colorRect(kGreen, Rect(0, 0, 128, 128)), -1);
    scene->addChild(clip);
    drawFrame();
    EXPECT_PIXEL_NEAR(92, 64, kGreen, 2);
    EXPECT_PIXEL_NEAR(10, 10, kBlue, 2);
}

TEST_F(LumoClipNodeTest, WithoutChildrenOrWithoutAMaskTheStencilIsLeftAlone) {
    Scene* scene = startScene();
    drawFrame();
    const unsigned baseline = Renderer::getInstance().stats().stateChanges;

    LumoClipNode* empty = LumoClipNode::create();
    LumoClipNode* noMask = LumoClipNode::create();
    ASSERT_TRUE(empty && noMask);
    noMask->addChild(colorRect(kGreen, Rect(0, 0, 20, 20)), -1);
    scene->addChild(empty);
    scene->addChild(noMask);
    drawFrame();
    EXPECT_PIXEL_NEAR(10, 10, kGreen, 2);
    // One more batch (the green square after the background) and no stencil pass.
    EXPECT_EQ(Renderer::getInstance().stats().stateChanges, baseline);
}

} // namespace
