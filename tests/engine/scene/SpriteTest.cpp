// Sprites on a headless surface: placement under anchor, scale, rotation and flips read off
// the pixels of a four-colour texture; texture rects, trimmed frames, the sprite-frame cache
// and sprite batches.
#include "tests/engine/scene/DrawTestUtil.h"

#include "engine/image/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using namespace draw_test;

namespace {

class SpriteTest : public DrawTest {};

// A surface pixel, counted from the bottom-left corner, and the colour expected there.
struct Probe {
    int x, y;
    Color4B color;
};

// One row places the quadrant sprite and lists what the surface must show. The anchor is a
// fraction of the picture's size and lands on the position: centred at (64, 64), the 20 × 20
// picture covers (54, 54)-(74, 74), which puts the middle of the red quadrant at (59, 69). With
// uneven scale 20 by 5 at (10, 10) it covers (10, 10)-(50, 20).
struct PlacementCase {
    const char* name;
    Vec2 anchor;
    Vec2 position;
    float scaleX, scaleY;
    // Degrees, clockwise when positive: at 90 about the centre, red goes from the top left (59,
    // 69) to the top right (69, 69). Around the corner anchor a half turn takes red's offset (5,
    // 15) to (-5, -15), so it ends at (59, 49).
    float rotation;
    // Flips act in the sprite's own space before rotation. In the last row flip x first takes red
    // to the top right, and the clockwise turn then takes it to the bottom right, (69, 59). The
    // other order would leave it at the top left.
    bool flipX, flipY;
    // Points with kClear lie just outside the picture and catch one drawn too large or in the
    // wrong place.
    std::vector<Probe> probes;
};

// The texture is 2 × 2 points; at scale 10 each quadrant covers 10 × 10 pixels.
const PlacementCase kPlacements[] = {
    {"centre anchor",
     {0.5f, 0.5f},
     {64, 64},
     10,
     10,
     0,
     false,
     false,
     {{59, 69, kRed},
      {69, 69, kGreen},
      {59, 59, kBlue},
      {69, 59, kWhite},
      {64, 80, kClear},
      {48, 64, kClear}}},
    {"corner anchor",
     {0, 0},
     {10, 10},
     10,
     10,
     0,
     false,
     false,
     {{15, 25, kRed},
      {25, 25, kGreen},
      {15, 15, kBlue},
      {25, 15, kWhite},
      {5, 5, kClear},
      {31, 15, kClear}}},
    {"top-right anchor",
     {1, 1},
     {100, 100},
     10,
     10,
     0,
     false,
     false,
     {{85, 95, kRed},
      {95, 95, kGreen},
      {85, 85, kBlue},
      {95, 85, kWhite},
      {101, 95, kClear},
      {95, 101, kClear}}},
    {"uneven scale",
     {0, 0},
     {10, 10},
     20,
     5,
     0,
     false,
     false,
     {{20, 17, kRed},
      {40, 17, kGreen},
      {20, 12, kBlue},
      {40, 12, kWhite},
      {20, 21, kClear},
      {51, 12, kClear}}},
    {"quarter turn clockwise",
     {0.5f, 0.5f},
     {64, 64},
     10,
     10,
     90,
     false,
     false,
     {{69, 69, kRed}, {69, 59, kGreen}, {59, 59, kWhite}, {59, 69, kBlue}}},
    {"half turn around the corner",
     {0, 0},
     {64, 64},
     10,
     10,
     180,
     false,
     false,
     {{49, 59, kWhite}, {59, 59, kBlue}, {49, 49, kGreen}, {59, 49, kRed}, {69, 69, kClear}}},
    {"flip x",
     {0.5f, 0.5f},
     {64, 64},
     10,
     10,
     0,
     true,
     false,
     {{59, 69, kGreen}, {69, 69, kRed}, {59, 59, kWhite}, {69, 59, kBlue}}},
    {"flip y",
     {0.5f, 0.5f},
     {64, 64},
     10,
     10,
     0,
     false,
     true,
     {{59, 69, kBlue}, {69, 69, kWhite}, {59, 59, kRed}, {69, 59, kGreen}}},
    {"flip both",
     {0.5f, 0.5f},
     {64, 64},
     10,
     10,
     0,
     true,
     true,
     {{59, 69, kWhite}, {69, 69, kBlue}, {59, 59, kGreen}, {69, 59, kRed}}},
    {"flip x then a quarter turn",
     {0.5f, 0.5f},
     {64, 64},
     10,
     10,
     90,
     true,
     false,
     {{69, 69, kGreen}, {69, 59, kRed}, {59, 59, kBlue}, {59, 69, kWhite}}},
};

TEST_F(SpriteTest, PlacementUnderAnchorScaleRotationAndFlips) {
    RefPtr<Texture2D> texture = makeQuadrantTexture();
    ASSERT_TRUE(texture);
    Renderer& renderer = Renderer::getInstance();
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.name);
        // The rows share one surface, so what the previous row drew has to go or the kClear probes
        // would find it.
        renderer.clear({0, 0, 0, 0});
        Sprite* sprite = Sprite::createWithTexture(texture);
        ASSERT_TRUE(sprite);
        // Content size is the unscaled size in points; scale does not change it.
        EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->visit();
        for (const Probe& p : c.probes)
            EXPECT_PIXEL_NEAR(p.x, p.y, p.color, 2);
    }
}

TEST_F(SpriteTest, ColourAndOpacityTintThePremultipliedPicture) {
    // A single white texel makes the pixel drawn equal to the tint itself.
    RefPtr<Texture2D> texture = makeTexture(1, 1, {kWhite});
    ASSERT_TRUE(texture);
    struct Case {
        Color3B color;
        uint8_t opacity;
        Color4B expected;
    };
    // The expected value is colour × opacity / 255 with the opacity as alpha. White at 128 gives
    // 128 in all four channels, and blue at 64 gives (0, 0, 64, 64). Straight alpha would have
    // kept blue at 255.
    const Case cases[] = {
        {{255, 255, 255}, 255, kWhite},
        {{255, 0, 0}, 255, kRed},
        {{255, 255, 255}, 128, {128, 128, 128, 128}},
        {{0, 0, 255}, 64, {0, 0, 64, 64}},
        {{255, 255, 255}, 0, kClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::describeColor(c.expected));
        Renderer::getInstance().clear({0, 0, 0, 0});
        Sprite* sprite = Sprite::createWithTexture(texture);
        ASSERT_TRUE(sprite);
        // The two settings belong together: the colour is already multiplied by the opacity, so
        // the blend must not multiply it by alpha again. Over the cleared surface the result is
        // then the source colour unchanged.
        EXPECT_TRUE(sprite->isOpacityModifyRGB());
        EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::alphaPremultiplied());
        sprite->setAnchorPoint({0, 0});
        // The one-point sprite becomes 16 × 16 pixels, with the probe at (8, 8) well inside it.
        sprite->setScale(16);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        sprite->visit();
        EXPECT_PIXEL_NEAR(8, 8, c.expected, 2);
    }
}

TEST_F(SpriteTest, TextureRectsSelectAQuadrantWithTheOriginAtTheTopLeft) {
    RefPtr<Texture2D> texture = makeQuadrantTexture();
    ASSERT_TRUE(texture);
    struct Case {
        Rect rect;
        Color4B expected;
    };
    // Rects count y downwards from the top of the texture, while surface pixels count upwards. So
    // {1, 0, 1, 1} is the right column of the top row, which is green.
    const Case cases[] = {{{0, 0, 1, 1}, kRed},
                          {{1, 0, 1, 1}, kGreen},
                          {{0, 1, 1, 1}, kBlue},
                          {{1, 1, 1, 1}, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::describeColor(c.expected));
        Renderer::getInstance().clear({0, 0, 0, 0});
        Sprite* sprite = Sprite::createWithTexture(texture, c.rect);
        ASSERT_TRUE(sprite);
        // The size follows the rect and not the 2 × 2 texture behind it.
        EXPECT_EQ(sprite->getContentSize(), Size(1, 1));
        sprite->setAnchorPoint({0, 0});
        sprite->setScale(10);
        sprite->visit();
        // Leaves a one-pixel margin inside the 10 × 10 square so that edge pixels do not matter.
        // The probe at x = 11 would be coloured if the whole texture had been drawn.
        EXPECT_TRUE(regionNear(1, 1, 8, 8, c.expected, 2));
        EXPECT_PIXEL_NEAR(11, 5, kClear, 0);
    }
}

TEST_F(SpriteTest, TrimmedFramesSitAtTheirOffsetAndFlipsMirrorTheOffset) {
    RefPtr<Texture2D> texture = makeQuadrantTexture();
    ASSERT_TRUE(texture);
    // The green pixel, trimmed out of a 2 × 2 picture where it was the top-right quarter.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, {1, 0, 1, 1}, false, {0.5f, 0.5f}, {2, 2});
    ASSERT_TRUE(frame);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_TRUE(sprite);
    // A trimmed frame keeps the size of the untrimmed picture, so anchors and layout behave as if
    // nothing had been cut away.
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    // The frame's offset runs from centre to centre, while this one is the lower-left corner of
    // the trimmed part: 0.5 + (2 - 1) / 2 = 1 on both axes. At scale 10 the green square therefore
    // starts at (10, 10).
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(1, 1));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    sprite->setAnchorPoint({0, 0});
    sprite->setScale(10);
    sprite->visit();
    EXPECT_TRUE(regionNear(11, 11, 8, 8, kGreen, 2));
    EXPECT_TRUE(regionNear(1, 1, 8, 8, kClear, 0));

    Renderer::getInstance().clear({0, 0, 0, 0});
    sprite->setFlipX(true); // the picture moves to the top-left quarter
    // Flipping negates the centre offset in x: -0.5 + (2 - 1) / 2 = 0. The y offset stays at 1.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(0, 1));
    sprite->visit();
    EXPECT_TRUE(regionNear(1, 11, 8, 8, kGreen, 2));
    EXPECT_TRUE(regionNear(11, 11, 8, 8, kClear, 0));

    SpriteFrame* other = SpriteFrame::createWithTexture(texture, {0, 1, 1, 1});
    sprite->setDisplayFrame(other);
    EXPECT_TRUE(sprite->isFrameDisplayed(other));
    // Both frames use the same texture, so telling them apart takes more than comparing textures.
    EXPECT_FALSE(sprite->isFrameDisplayed(frame));
    // This frame was made without an untrimmed size, so the sprite shrinks to the rect's own 1 ×
    // 1.
    EXPECT_EQ(sprite->getContentSize(), Size(1, 1));
}

TEST_F(SpriteTest, RotatedAtlasFramesShowUpright) {
    // A 1 × 2 picture (red over blue) stored a quarter turn clockwise: in the atlas it is
    // 2 wide × 1 high, blue on the left, red on the right.
    RefPtr<Texture2D> atlas = makeTexture(2, 1, {kBlue, kRed});
    ASSERT_TRUE(atlas);
    // The rect's size is given as the picture stands upright, 1 × 2, although it takes up 2 × 1 in
    // the atlas. The rotated flag tells the frame to swap the sides when it looks up the texels.
    SpriteFrame* frame = SpriteFrame::createWithTexture(atlas, {0, 0, 1, 2}, true, {0, 0}, {1, 2});
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(1, 2));
    sprite->setAnchorPoint({0, 0});
    sprite->setScale(10);
    sprite->visit();
    // Upright at scale 10 the picture is 10 wide and 20 high, with red in the upper half. Without
    // turning it back, the colours would lie side by side.
    EXPECT_TRUE(regionNear(1, 11, 8, 8, kRed, 2));
    EXPECT_TRUE(regionNear(1, 1, 8, 8, kBlue, 2));
}

TEST_F(SpriteTest, ASpriteWithoutTextureDrawsNothingButItsChildren) {
    RefPtr<Texture2D> texture = makeTexture(1, 1, {kGreen});
    Sprite* container = Sprite::create();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->getTexture(), nullptr);
    Sprite* child = Sprite::createWithTexture(texture);
    child->setAnchorPoint({0, 0});
    child->setScale(4);
    container->addChild(child);
    container->setPosition(20, 20);
    container->visit();
    // The child spans (20, 20)-(24, 24), so finding it here shows that the container passes on its
    // position even with nothing of its own to draw.
    EXPECT_PIXEL_NEAR(21, 21, kGreen, 2);
    EXPECT_PIXEL_NEAR(10, 10, kClear, 0);
}

TEST_F(SpriteTest, MissingImageFilesGiveNoSpriteAndALoggedLine) {
    testing_support::LogCapture log;
    // A failed load gives null rather than an empty sprite, and the log names the file. Null
    // textures and frames give null as well.
    EXPECT_EQ(Sprite::create("/nonexistent/picture.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_TRUE(log.containsFragment("picture.png"));
}

class SpriteFrameCacheTest : public DrawTest {
protected:
    // The cache is one shared instance, so frames left in it would reach the next test. It is
    // emptied before the base fixture tears down, while what that fixture set up is still there.
    void TearDown() override {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        DrawTest::TearDown();
    }
};

TEST_F(SpriteFrameCacheTest, FramesByNameAndImagePathFallback) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    // Starts from an empty cache, because the count checked at the end includes whatever was there
    // before.
    cache.removeSpriteFrames();
    RefPtr<Texture2D> texture = makeQuadrantTexture();
    cache.addSpriteFrame(SpriteFrame::createWithTexture(texture, {1, 1, 1, 1}), "white");
    SpriteFrame* white = cache.spriteFrameByName("white");
    ASSERT_TRUE(white);
    EXPECT_EQ(white->getRect(), Rect(1, 1, 1, 1));

    // An image file's path works as a frame name: the whole texture, cached under that name.
    Image image;
    // Six opaque white pixels at four bytes each. The unequal sides would show a swapped width and
    // height in the frame's rect.
    ASSERT_TRUE(image.initWithPixels(3, 2, true, std::vector<uint8_t>(3 * 2 * 4, 255)));
    const std::string path = testkit::testOutputDirectory() + "SpriteFrameCacheImage.png";
    ASSERT_TRUE(image.saveToFile(path));
    SpriteFrame* fromFile = cache.spriteFrameByName(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getRect(), Rect(0, 0, 3, 2));
    // The same pointer comes back, so the second lookup is served from the cache and does not
    // build another frame.
    EXPECT_EQ(cache.spriteFrameByName(path), fromFile);
    EXPECT_EQ(cache.findSpriteFrame(path), fromFile);

    testing_support::LogCapture log;
    EXPECT_EQ(cache.spriteFrameByName("no-such-frame"), nullptr);
    EXPECT_TRUE(log.containsFragment("no-such-frame"));
    // Just "white" and the image path: the failed lookup has left no entry behind.
    EXPECT_EQ(cache.spriteFrameCount(), 2u);
    // This fixture's TearDown empties the frame cache alone, so the texture stored under the path
    // is removed here.
    TextureCache::getInstance().removeTextureForKey(path);
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsFramesSomebodyHolds) {
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    RefPtr<Texture2D> texture = makeQuadrantTexture();
    // Declared outside the pool's scope so that this reference outlives the purge.
    RefPtr<SpriteFrame> held;
    {
        ScopedAutoreleasePool pool; // the frames' creation references go before the purge
        held = SpriteFrame::createWithTexture(texture, {0, 0, 1, 1});
        cache.addSpriteFrame(held, "held");
        cache.addSpriteFrame(SpriteFrame::createWithTexture(texture, {1, 0, 1, 1}), "loose");
    }
    // By now "held" has two references, the cache's and the local one, and "loose" has the cache's
    // alone. A frame that nobody else holds is what counts as unused.
    cache.removeUnusedSpriteFrames();
    EXPECT_EQ(cache.findSpriteFrame("held"), held.get());
    // Looked up with findSpriteFrame because spriteFrameByName would take a missing name for an
    // image path and try to load it.
    EXPECT_EQ(cache.findSpriteFrame("loose"), nullptr);
    cache.removeSpriteFrames();
    EXPECT_EQ(cache.spriteFrameCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u); // still ours
}

TEST_F(SpriteTest, ABatchTakesOnlySpritesOfItsTextureAndDrawsThemInOneCall) {
    RefPtr<Texture2D> texture = makeQuadrantTexture();
    // Has the same pixels but is a separate texture object, and the batch goes by the object, not
    // by its contents.
    RefPtr<Texture2D> other = makeQuadrantTexture();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    ASSERT_TRUE(batch);
    for (int i = 0; i < 3; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture, {0, 0, 1, 1});
        sprite->setAnchorPoint({0, 0});
        sprite->setScale(8);
        // The sprites start at x = 10, 30 and 50 and are 8 pixels wide, so they do not overlap.
        sprite->setPosition(10.0f + 20 * i, 10);
        batch->addChild(sprite);
    }
    {
        testing_support::LogCapture log;
        batch->addChild(Sprite::createWithTexture(other));
        batch->addChild(Node::create());
        EXPECT_TRUE(log.containsFragment("another texture"));
        EXPECT_TRUE(log.containsFragment("only sprites"));
    }
    // The two refused nodes were logged and left out; addChild gives the caller no other sign in
    // this test.
    EXPECT_EQ(batch->getChildrenCount(), 3u);

    Renderer& renderer = Renderer::getInstance();
    // Set to zero right before the visit so that the counts cover the batch alone.
    renderer.resetStats();
    batch->visit();
    // Quads may still be waiting in the renderer after the visit; flushing submits them so that
    // the draw call is counted.
    renderer.flush();
    EXPECT_EQ(renderer.stats().drawCalls, 1u);
    EXPECT_EQ(renderer.stats().quads, 3u);
    // Probes the middle of each square: 10 + 8 / 2 = 14, then 34 and 54.
    for (int i = 0; i < 3; ++i)
        EXPECT_PIXEL_NEAR(14 + 20 * i, 14, kRed, 2);
}

} // namespace
