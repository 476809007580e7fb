// Shared pieces of the widget tests: a director in virtual time on a 128 × 128 headless
// surface (one point per pixel), a scene with a blue background, small textures built from
// pixel rows, and the colours the tests draw with.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/SceneTest.h"

#include <vector>

namespace widget_test {

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kClear{0, 0, 0, 0};

// A width × height texture from premultiplied pixels, rows top to bottom; nearest filtering
// so that every texel covers whole pixels when the sprite is scaled by a whole number.
inline engine::RefPtr<engine::Texture2D> makeTexture(int width, int height,
                                                     const std::vector<engine::Color4B>& pixels) {
    std::vector<uint8_t> bytes;
    for (const engine::Color4B& c : pixels) {
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    }
    auto texture = engine::makeRef<engine::Texture2D>();
    if (!texture->initWithRgbaPixels(bytes.data(), width, height, true))
        return nullptr;
    texture->setAliasTexParameters();
    return texture;
}

// A white texel of alpha `a`, premultiplied.
constexpr engine::Color4B whiteAlpha(uint8_t a) {
    return {a, a, a, a};
}

// A colour layer of `size` at `position` (its corner), in the parent's space.
inline engine::LayerColor* colorRect(engine::Color4B color, engine::Rect rect) {
    engine::LayerColor* layer =
        engine::LayerColor::create(color, rect.size.width, rect.size.height);
    if (layer)
        layer->setPosition(rect.origin);
    return layer;
}

class WidgetTest : public engine::testkit::SceneTest {
protected:
    // A running scene with a full-screen blue background; the test adds to it, then draws.
    engine::Scene* startScene() {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(colorRect(kBlue, engine::Rect(0, 0, 128, 128)), -100);
        director()->runWithScene(scene);
        return scene;
    }
    // Draws one frame.
    void drawFrame() { runFrames(1); }
};

} // namespace widget_test
