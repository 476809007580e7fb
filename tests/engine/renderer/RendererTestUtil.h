// Small helpers shared by the renderer tests: textures from literal pixels and quads.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <vector>

namespace renderer_test {

// A texture from RGBA pixels listed top row first (already premultiplied), nearest filtering.
inline engine::RefPtr<engine::Texture2D> makeTexture(int width, int height,
                                                     const std::vector<engine::Color4B>& pixels) {
    std::vector<uint8_t> bytes;
    for (const engine::Color4B& c : pixels) {
        bytes.push_back(c.r);
        bytes.push_back(c.g);
        bytes.push_back(c.b);
        bytes.push_back(c.a);
    }
    auto texture = engine::makeRef<engine::Texture2D>();
    texture->setAliasTexParameters();
    if (!texture->initWithRgbaPixels(bytes.data(), width, height, true))
        return nullptr;
    return texture;
}

inline engine::RefPtr<engine::Texture2D> makeSolidTexture(engine::Color4B color) {
    return makeTexture(1, 1, {color});
}

// A quad covering rect with the whole texture (v = 0 at the top) and one vertex colour.
inline engine::Quad makeQuad(const engine::Rect& rect,
                             engine::Color4B color = {255, 255, 255, 255}) {
    engine::Quad q;
    q.bl = {rect.getMinX(), rect.getMinY(), color, 0, 1};
    q.br = {rect.getMaxX(), rect.getMinY(), color, 1, 1};
    q.tl = {rect.getMinX(), rect.getMaxY(), color, 0, 0};
    q.tr = {rect.getMaxX(), rect.getMaxY(), color, 1, 0};
    return q;
}

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kClear{0, 0, 0, 0};

} // namespace renderer_test
