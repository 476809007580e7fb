// Colour nodes under the fade actions in a running scene: the director's frames move the
// opacity, and what reaches the screen is the colour mixed by that opacity.
#include "engine/actions/ActionInterval.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/SceneTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class FadeActionTest : public testkit::SceneTest {};

TEST_F(FadeActionTest, AFadingColourLayerMixesIntoTheClearColourFrameByFrame) {
    director()->setClearColor({0, 0, 0, 1});
    Scene* scene = Scene::create();
    LayerColor* layer = LayerColor::create({255, 0, 0, 255});
    ASSERT_TRUE(scene && layer);
    scene->addChild(layer);
    director()->runWithScene(scene);
    runFrames(1);
    EXPECT_PIXEL_NEAR(64, 64, (Color4B{255, 0, 0, 255}), 1);

    layer->runAction(FadeTo::create(0.3f, 0));
    runFrames(9);
    const int midway = layer->getOpacity();
    EXPECT_GT(midway, 40);
    EXPECT_LT(midway, 215);
    // The frame just drawn shows the opacity the action had set before drawing.
    const Color4B shown = pixelAt(64, 64);
    EXPECT_NEAR(shown.r, midway, 2);
    EXPECT_EQ(shown.g, 0);

    ASSERT_TRUE(runFramesUntil([&] { return layer->getOpacity() == 0; }, 30));
    runFrames(1);
    EXPECT_PIXEL_NEAR(64, 64, (Color4B{0, 0, 0, 255}), 1);
}

TEST_F(FadeActionTest, FadeInBringsASpriteToFullOpacity) {
    Scene* scene = Scene::create();
    LayerColor* background = LayerColor::create({0, 0, 255, 255});
    ASSERT_TRUE(scene && background);
    scene->addChild(background);
    uint8_t white[4] = {255, 255, 255, 255};
    RefPtr<Texture2D> texture = makeRef<Texture2D>();
    ASSERT_TRUE(texture->initWithRgbaPixels(white, 1, 1, true));
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setScale(20);
    sprite->setPosition(64, 64);
    sprite->setOpacity(0);
    scene->addChild(sprite);
    director()->runWithScene(scene);
    runFrames(1);
    EXPECT_PIXEL_NEAR(64, 64, (Color4B{0, 0, 255, 255}), 1);

    sprite->runAction(FadeIn::create(0.2f));
    ASSERT_TRUE(runFramesUntil([&] { return sprite->getOpacity() == 255; }, 30));
    runFrames(1);
    EXPECT_PIXEL_NEAR(64, 64, (Color4B{255, 255, 255, 255}), 1);
}

} // namespace
