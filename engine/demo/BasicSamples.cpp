// The engine's own samples: layers, sprites and their transforms, labels, render textures.
#include "engine/demo/DemoArt.h"
#include "engine/demo/DemoSamples.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace engine::demo {
namespace {

// The first three colours paint the background and the sun; red goes into the flower pixels
// themselves and is then tinted again for each sprite.
constexpr Color4B sky{110, 190, 255, 255};
constexpr Color4B grass{120, 200, 90, 255};
constexpr Color4B sun{255, 210, 60, 255};
constexpr Color4B red{235, 80, 70, 255};

// Builds the whole picture from the current window size. Large areas scale with it as fractions,
// while the flower columns and the snapshot use fixed coordinates, so a much narrower window would
// crowd or cut off the right-hand flowers.
Scene* buildShowcase() {
    Scene* scene = Scene::create();
    const Size win = Director::getInstance()->getWinSize();
    scene->addChild(LayerColor::create(sky, win.width, win.height));
    LayerColor* ground = LayerColor::create(grass, win.width, win.height * 0.3f);
    scene->addChild(ground);
    // A half-transparent cloud bank shows colour-layer blending.
    LayerColor* haze = LayerColor::create({255, 255, 255, 110}, win.width, win.height * 0.2f);
    haze->setPosition({0, win.height * 0.55f});
    scene->addChild(haze);

    Sprite* sunSprite = Sprite::createWithTexture(makeDiscTexture(160, sun));
    sunSprite->setPosition({win.width - 160, win.height - 140});
    scene->addChild(sunSprite);

    // Flowers in a row: scale, rotation and flips around their centre.
    Texture2D* flower = makeFlowerTexture(128, red);
    const float scales[] = {0.6f, 0.8f, 1.0f, 1.2f};
    for (int i = 0; i < 4; ++i) {
        // The four sprites share one texture; the differences between them come from sprite
        // properties alone.
        Sprite* sprite = Sprite::createWithTexture(flower);
        sprite->setPosition({220.0f + i * 220.0f, win.height * 0.3f + 40});
        sprite->setScale(scales[i]);
        sprite->setRotation(i * 18.0f);
        sprite->setFlipX(i % 2 == 1);
        // Green rises from 120 to 240 across the row. A fifth flower would reach 280, which wraps
        // to 24 in a uint8_t, and would also read past the end of scales.
        sprite->setColor({255, static_cast<uint8_t>(120 + i * 40), 120});
        scene->addChild(sprite);
    }

    Label* title = Label::create("Playroom engine", "DejaVuSans-Bold", 72);
    title->setColor({40, 60, 120});
    title->setPosition({win.width * 0.5f, win.height * 0.82f});
    scene->addChild(title);
    Label* subtitle =
        Label::create("sprites, colour layers, labels and a render texture", "DejaVuSans", 28);
    subtitle->setColor({30, 40, 80});
    subtitle->setPosition({win.width * 0.5f, win.height * 0.72f});
    scene->addChild(subtitle);

    // A render texture: three discs drawn once into a snapshot, shown as one sprite.
    if (RenderTexture* snapshot = RenderTexture::create(240, 90)) {
        snapshot->beginWithClear(1, 1, 1, 0.8f);
        for (int i = 0; i < 3; ++i) {
            // These sprites never join the scene. Calling visit() by hand draws them, so it has to
            // happen between beginWithClear() and end().
            Sprite* disc = Sprite::createWithTexture(makeDiscTexture(70, {60, 90, 220, 255}));
            // Centres fall at x = 45, 120 and 195. With a radius of 35 the discs cover 10 to 230,
            // inside the 240-wide snapshot.
            disc->setPosition({45.0f + i * 75.0f, 45});
            disc->visit();
        }
        snapshot->end();
        snapshot->setPosition({180, 110});
        scene->addChild(snapshot);
    }
    return scene;
}

// Constructing this object adds the sample to the list before main looks it up; main uses this
// name when no --sample is given.
const DemoSampleRegistration
    showcase("showcase", "colour layers, transformed sprites, labels, a render texture",
             buildShowcase);

} // namespace
} // namespace engine::demo
