#include "engine/demo/DemoArt.h"

#include "engine/image/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::demo {
namespace {

// Fills an RGBA picture from a coverage function (0 outside, 1 inside).
template <typename Coverage>
Texture2D* makeTexture(int size, Color4B color, Coverage coverage) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float c = std::clamp(coverage(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = static_cast<uint8_t>(color.a * c);
        }
    Image image;
    if (!image.initWithPixels(size, size, true, std::move(pixels)))
        return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    return static_cast<Texture2D*>(texture->autorelease());
}

} // namespace

Texture2D* makeDiscTexture(int size, Color4B color) {
    const float radius = size * 0.5f;
    return makeTexture(size, color, [radius](float x, float y) {
        return radius - std::hypot(x - radius, y - radius) + 0.5f;
    });
}

Texture2D* makeFlowerTexture(int size, Color4B color) {
    const float centre = size * 0.5f;
    return makeTexture(size, color, [centre](float x, float y) {
        // Radius of the flower's outline in the direction of (x, y): it swings between the inner
        // and outer radius five times around the circle.
        const float dx = x - centre, dy = y - centre;
        const float angle = std::atan2(dy, dx) + 3.14159265f / 2;
        const float swing =
            std::fabs(std::fmod(angle * 5 / (2 * 3.14159265f) + 100.0f, 1.0f) - 0.5f) * 2;
        const float outline = centre * (0.45f + 0.55f * swing);
        return outline - std::hypot(dx, dy) + 0.5f;
    });
}

} // namespace engine::demo
