// Mask sprites through the real GL: the stencil method (the default) and the offscreen method
// cut the children to the sprite's picture, the plain sprite draws as a sprite, mask sprites
// of one size share one pooled offscreen texture, and children drawn offscreen see no parent
// above the mask sprite.
#include "widgets/LumoMaskSprite.h"
#include "widgets/LumoClipLayer.h"
#include "widgets/LumoStencil.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace widget_test;

namespace {

// A node that records, while it is visited, what its world looks like from inside.
class ProbeNode : public Node {
public:
    static ProbeNode* create() {
        auto* node = new ProbeNode();
        node->init();
        return static_cast<ProbeNode*>(node->autorelease());
    }
    void visit() override {
        Node* parent = getParent();
        parentOfParent = parent ? parent->getParent() : nullptr;
        worldOrigin = convertToWorldSpace(Vec2::zero());
        ++visits;
        Node::visit();
    }
    Node* parentOfParent = nullptr;
    Vec2 worldOrigin;
    int visits = 0;
};

class LumoMaskSpriteTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Opaque, half transparent, transparent.
        m_mask = makeTexture(3, 1, {kWhite, whiteAlpha(128), kClear});
        m_red = makeTexture(1, 1, {kRed});
        ASSERT_TRUE(m_mask && m_red);
        m_savedDefault = LumoMaskSprite::g_UseStencilByDefault;
    }
    void TearDown() override {
        LumoMaskSprite::g_UseStencilByDefault = m_savedDefault;
        m_mask.reset();
        m_red.reset();
        WidgetTest::TearDown();
    }
    // The 3 × 1 mask scaled by 32: x 16..112, y 48..80; texel centres at x 32, 64 and 96.
    LumoMaskSprite* maskSprite(Vec2 position = Vec2(64, 64)) {
        LumoMaskSprite* sprite = LumoMaskSprite::createWithTexture(m_mask);
        sprite->setScale(32);
        sprite->setPosition(position);
        return sprite;
    }
    RefPtr<Texture2D> m_mask;
    RefPtr<Texture2D> m_red;
    bool m_savedDefault = true;
};

TEST_F(LumoMaskSpriteTest, EachMethodCutsTheChildrenAsItShould) {
    // A green child with negative z-order behind, a red child over the whole sprite and
    // beyond (local -1..4 × -1..2).
    const Color4B halfRedOverGreen{128, 127, 0, 255};
    struct Case {
        std::string name;
        std::function<void(LumoMaskSprite*)> setUp;
        bool redIsASprite;
        Color4B atOpaque, atHalf, atClear, outside;
    };
    const std::vector<Case> cases = {
        {"stencil (the default): every pixel with any alpha lets the child through",
         [](LumoMaskSprite*) {}, false, kRed, kRed, kGreen, kGreen},
        {"stencil without useMask too", [](LumoMaskSprite* s) { s->setUseMask(false); }, false,
         kRed, kRed, kGreen, kGreen},
        {"offscreen: the child is multiplied by the picture's alpha",
         [](LumoMaskSprite* s) {
             s->setUseStencilMask(false);
             s->setUseMask(true);
             s->setClearStart(true);
         },
         false, kRed, halfRedOverGreen, kGreen, kGreen},
        {"neither: a plain sprite under its children",
         [](LumoMaskSprite* s) { s->setUseStencilMask(false); }, false, kRed, kRed, kRed, kRed},
        {"a last child that is a sprite masks by stencil whatever the setting",
         [](LumoMaskSprite* s) {
             s->setUseStencilMask(false);
             s->setUseMask(true);
         },
         true, kRed, kRed, kGreen, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_mask->setAliasTexParameters(); // the offscreen method smooths it
        Scene* scene = startScene();
        LumoMaskSprite* sprite = maskSprite();
        ASSERT_TRUE(sprite);
        sprite->addChild(colorRect(kGreen, Rect(-1, -1, 5, 3)), -1);
        if (c.redIsASprite) {
            Sprite* red = Sprite::createWithTexture(m_red);
            red->setScaleX(5);
            red->setScaleY(3);
            red->setPosition(1.5f, 0.5f);
            sprite->addChild(red);
        } else {
            sprite->addChild(colorRect(kRed, Rect(-1, -1, 5, 3)));
        }
        c.setUp(sprite);
        scene->addChild(sprite);
        drawFrame();
        EXPECT_PIXEL_NEAR(32, 64, c.atOpaque, 2);
        EXPECT_PIXEL_NEAR(63, 64, c.atHalf, 6);
        EXPECT_PIXEL_NEAR(96, 64, c.atClear, 2);
        EXPECT_PIXEL_NEAR(8, 64, c.outside, 2);
        EXPECT_PIXEL_NEAR(64, 120, kBlue, 2); // beyond every child
        EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
        director()->reset();
    }
}

TEST_F(LumoMaskSpriteTest, UseMaskAloneKeepsTheStencilMethodOfTheClassWideDefault) {
    LumoMaskSprite::g_UseStencilByDefault = true;
    RefPtr<LumoMaskSprite> sprite = maskSprite();
    sprite->setUseMask(true);
    EXPECT_TRUE(sprite->isUseStencilMask());
    EXPECT_TRUE(sprite->hasClippingArea());
    Scene* scene = startScene();
    scene->addChild(sprite);
    drawFrame();
    EXPECT_EQ(sprite->getOffscreenTexture(), nullptr);

    LumoMaskSprite::g_UseStencilByDefault = false;
    RefPtr<LumoMaskSprite> offscreenByDefault = maskSprite();
    EXPECT_FALSE(offscreenByDefault->isUseStencilMask());
    EXPECT_FALSE(offscreenByDefault->hasClippingArea());
}

TEST_F(LumoMaskSpriteTest, MaskSpritesOfOneSizeShareOnePooledTexture) {
    Scene* scene = startScene();
    struct Placed {
        LumoMaskSprite* sprite;
        Color4B child;
    };
    std::vector<Placed> placed;
    // Two of the mask's full size (3 × 1), one of its first two texels (2 × 1).
    const Vec2 positions[] = {{64, 24}, {64, 64}, {64, 104}};
    const Color4B childColours[] = {kRed, kGreen, kWhite};
    for (int i = 0; i < 3; ++i) {
        LumoMaskSprite* sprite = i < 2
                                     ? maskSprite(positions[i])
                                     : LumoMaskSprite::createWithTexture(m_mask, Rect(0, 0, 2, 1));
        ASSERT_TRUE(sprite);
        sprite->setScale(32);
        sprite->setPosition(positions[i]);
        sprite->setUseStencilMask(false);
        sprite->setUseMask(true);
        sprite->setClearStart(true);
        sprite->addChild(colorRect(childColours[i], Rect(0, 0, 3, 1)));
        scene->addChild(sprite);
        placed.push_back({sprite, childColours[i]});
    }
    drawFrame();
    drawFrame();

    auto* pool =
        dynamic_cast<LumoRenderTexturePool*>(scene->getUserObject("@sharedRenderTextureArray"));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->textures().size(), 2u);
    ASSERT_NE(placed[0].sprite->getOffscreenTexture(), nullptr);
    EXPECT_EQ(placed[0].sprite->getOffscreenTexture(), placed[1].sprite->getOffscreenTexture());
    EXPECT_NE(placed[2].sprite->getOffscreenTexture(), placed[0].sprite->getOffscreenTexture());
    ASSERT_NE(placed[2].sprite->getOffscreenTexture(), nullptr);
    EXPECT_EQ(placed[2].sprite->getOffscreenTexture()->pixelsWide(), 2);
    for (const RefPtr<RenderTexture>& texture : pool->textures())
        EXPECT_EQ(texture->getUserObject(), nullptr) << "still marked in use after the frame";
    // Sharing does not mix the pictures up: each shows its own child where it is opaque.
    EXPECT_PIXEL_NEAR(32, 24, kRed, 2);
    EXPECT_PIXEL_NEAR(32, 64, kGreen, 2);
    EXPECT_PIXEL_NEAR(48, 104, kWhite, 2);

    // Leaving the offscreen method gives the texture back to the pool alone.
    placed[0].sprite->setUseMask(false);
    EXPECT_EQ(placed[0].sprite->getOffscreenTexture(), nullptr);
    placed[1].sprite->setUseStencilMask(true);
    EXPECT_EQ(placed[1].sprite->getOffscreenTexture(), nullptr);
    EXPECT_EQ(pool->textures().size(), 2u);
}

TEST_F(LumoMaskSpriteTest, ChildrenDrawnOffscreenSeeNoParentAboveTheMaskSprite) {
    for (bool offscreen : {false, true}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "stencil");
        Scene* scene = startScene();
        LumoMaskSprite* sprite = maskSprite();
        ProbeNode* probe = ProbeNode::create();
        ASSERT_TRUE(sprite && probe);
        sprite->setUseStencilMask(!offscreen);
        sprite->setUseMask(offscreen);
        probe->setPosition(1, 0);
        sprite->addChild(probe);
        scene->addChild(sprite);
        drawFrame();
        ASSERT_EQ(probe->visits, 1);
        if (offscreen) {
            EXPECT_EQ(probe->parentOfParent, nullptr);
            // World space ends at the mask sprite: only its own transform applies.
            const Vec2 expected = sprite->nodeToParentTransform().apply(Vec2(1, 0));
            EXPECT_FLOAT_EQ(probe->worldOrigin.x, expected.x);
        } else {
            EXPECT_EQ(probe->parentOfParent, scene);
        }
        EXPECT_EQ(sprite->getParent(), scene);
        director()->reset();
    }
}

TEST_F(LumoMaskSpriteTest, MasksInsideAnOffscreenMaskSpriteStartAfreshInItsTexture) {
    // Screen: a clip layer (stencil layer 0) → an offscreen mask sprite → a clip layer with a
    // red background. The inner layer's bit lives in the texture's own stencil buffer, where
    // the screen's layer 0 marked nothing.
    Scene* scene = startScene();
    LumoClipLayer* screenClip = LumoClipLayer::create(kClear, 128, 128);
    LumoMaskSprite* sprite = maskSprite();
    LumoClipLayer* innerClip = LumoClipLayer::create(kRed, 3, 1);
    ASSERT_TRUE(screenClip && sprite && innerClip);
    sprite->setUseStencilMask(false);
    sprite->setUseMask(true);
    sprite->setClearStart(true);
    innerClip->setUseBackgroundColor(true);
    sprite->addChild(innerClip);
    screenClip->addChild(sprite);
    scene->addChild(screenClip);
    drawFrame();
    EXPECT_PIXEL_NEAR(32, 64, kRed, 2);
    EXPECT_PIXEL_NEAR(96, 64, kBlue, 2);
    EXPECT_EQ(LumoStencil::currentStencilLayer(), -1);
}

} // namespace
