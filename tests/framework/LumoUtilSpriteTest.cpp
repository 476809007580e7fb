// LumoUtil::newResizedSprite on a headless GL surface: the copy shows the source's frame
// scaled to the asked size, upright, owned by the caller, and leaves the source untouched.
#include "framework/LumoUtil.h"

#include "engine/scene/Sprite.h"
#include "tests/engine/scene/DrawTestUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace draw_test;
using engine::RefPtr;
using engine::Sprite;

class ResizedSpriteTest : public DrawTest {
protected:
    // Draws `sprite` with its bottom-left corner at (x, y) of the surface.
    void drawAt(Sprite* sprite, float x, float y) {
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(x, y);
        sprite->visit();
        engine::Renderer::getInstance().flush();
    }
};

TEST_F(ResizedSpriteTest, ShowsTheFrameScaledAndUprightAndLeavesTheSourceAlone) {
    RefPtr<engine::Texture2D> texture = makeQuadrantTexture();
    Sprite* source = Sprite::createWithTexture(texture);
    ASSERT_TRUE(source);
    source->setPosition(7, 9);
    source->setScale(3);
    source->setRotation(90);

    RefPtr<Sprite> copy;
    {
        engine::ScopedAutoreleasePool inner; // whatever the call autoreleased goes here
        copy = RefPtr<Sprite>::adopt(LumoUtil::newResizedSprite(source, 40, 20));
    }
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getReferenceCount(), 1u); // the caller's reference alone
    EXPECT_EQ(copy->getContentSize(), engine::Size(40, 20));
    EXPECT_EQ(source->getPosition(), engine::Vec2(7, 9));
    EXPECT_EQ(source->getScale(), 3.0f);
    EXPECT_EQ(source->getRotation(), 90.0f);

    drawAt(copy, 10, 10);
    // Quadrants of 20 × 10 pixels: red top-left, green top-right, blue bottom-left, white.
    EXPECT_TRUE(regionNear(10, 20, 20, 10, kRed));
    EXPECT_TRUE(regionNear(30, 20, 20, 10, kGreen));
    EXPECT_TRUE(regionNear(10, 10, 20, 10, kBlue));
    EXPECT_TRUE(regionNear(30, 10, 20, 10, kWhite));
    EXPECT_TRUE(pixelNear(9, 9, kClear));
    EXPECT_TRUE(pixelNear(50, 30, kClear));
}

TEST_F(ResizedSpriteTest, UsesTheSourcesTextureRectOnly) {
    RefPtr<engine::Texture2D> texture = makeQuadrantTexture();
    Sprite* source = Sprite::createWithTexture(texture, engine::Rect(1, 0, 1, 1)); // green
    ASSERT_TRUE(source);
    RefPtr<Sprite> copy = RefPtr<Sprite>::adopt(LumoUtil::newResizedSprite(source, 16, 8));
    ASSERT_TRUE(copy);
    drawAt(copy, 0, 0);
    EXPECT_TRUE(regionNear(0, 0, 16, 8, kGreen));
    EXPECT_TRUE(pixelNear(16, 8, kClear));
}

TEST_F(ResizedSpriteTest, NoSourceOrNoTargetGivesNothing) {
    EXPECT_EQ(LumoUtil::newResizedSprite(nullptr, 10, 10), nullptr);
    RefPtr<engine::Texture2D> texture = makeQuadrantTexture();
    Sprite* source = Sprite::createWithTexture(texture);
    testing_support::LogCapture log;
    EXPECT_EQ(LumoUtil::newResizedSprite(source, 0, 10), nullptr);
    EXPECT_EQ(LumoUtil::newResizedSprite(source, 10, -1), nullptr);
    EXPECT_TRUE(log.containsFragment("newResizedSprite"));
}

TEST_F(ResizedSpriteTest, SourceWithoutTextureGivesATransparentSpriteOfThatSize) {
    Sprite* empty = Sprite::create();
    RefPtr<Sprite> copy = RefPtr<Sprite>::adopt(LumoUtil::newResizedSprite(empty, 12, 6));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getContentSize(), engine::Size(12, 6));
    drawAt(copy, 0, 0);
    EXPECT_TRUE(regionNear(0, 0, 12, 6, kClear));
}

} // namespace
